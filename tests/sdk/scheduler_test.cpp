/*
 * Checks how callbacks handed to the scheduler are delivered. Each test posts a few callbacks that
 * write into its own locals, then advances frames and reads what has arrived, since posting alone
 * runs nothing. Together the tests fix the order of delivery, the thread it happens on, and what
 * becomes of callbacks that throw or are still pending at a reset.
 */
#include "sdk/common/scheduler.h"

#include "fixture.h"

using namespace sdk_test;
namespace Scheduler = sdk::Scheduler;
using sdk::Thread;

namespace {
class SchedulerTest : public SdkTest {};
}  // namespace

TEST_F(SchedulerTest, LatencyCountsInUnscaledTimeAndOrderIsDueThenPosting) {
  engine::Time::SetTimeScale(0);  // a paused game still gets its answers
  std::vector<std::string> got;
  Scheduler::Post(0.5, Thread::Main, [&] { got.push_back("late"); });
  Scheduler::Post(0.1, Thread::Main, [&] { got.push_back("early1"); });
  // It has the same delay as the one before but another thread: a tie in due time is settled by
  // posting order across both threads.
  Scheduler::Post(0.1, Thread::Worker, [&] { got.push_back("early2"); });
  Scheduler::Post(0, Thread::Main, [&] { got.push_back("now"); });
  EXPECT_TRUE(got.empty()) << "never inside the call";
  Frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"now"}));
  // The first frame counts too: six frames make 0.1 s, and 1 + 5 + 23 + 1 = 30 make 0.5 s.
  Frames(5);  // 0.1 s
  EXPECT_EQ(got, (std::vector<std::string>{"now", "early1", "early2"}));
  Frames(23);  // 29 frames: just short of 0.5 s
  EXPECT_EQ(got.size(), 3u);
  Frames(1);
  EXPECT_EQ(got.back(), "late");
}

TEST_F(SchedulerTest, WorkerAnswersRunOffTheMainThreadOneAtATimeInOrder) {
  std::vector<std::pair<int, std::thread::id>> got;
  for (int i = 0; i < 20; ++i) {
    Scheduler::Post(0, i % 3 ? Thread::Worker : Thread::Main, [&, i] {
      got.emplace_back(i, std::this_thread::get_id());  // no lock: deliveries never overlap
      EXPECT_EQ(Scheduler::OnWorkerThread(), i % 3 != 0);
    });
  }
  Frames(1);
  ASSERT_EQ(got.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(got[i].first, i);
    EXPECT_EQ(got[i].second == mainThread, i % 3 == 0) << i;
  }
}

TEST_F(SchedulerTest, AnswersPostedDuringDeliveryWaitForTheNextFrame) {
  int chained = 0;
  std::function<void()> again = [&] {
    ++chained;
    // If delivery ran until the queue was empty, this zero-delay post would keep the first frame
    // from ever ending.
    Scheduler::Post(0, Thread::Worker, again);
  };
  Scheduler::Post(0, Thread::Worker, again);
  Frames(3);
  EXPECT_EQ(chained, 3);
}

TEST_F(SchedulerTest, FaultInACallbackIsLoggedAndTheRestStillArrive) {
  bool after = false;
  Scheduler::Post(0, Thread::Worker, [] { throw engine::ScriptError("empty reference"); });
  Scheduler::Post(0, Thread::Main, [&] { after = true; });
  Frames(1);
  EXPECT_TRUE(after);
  EXPECT_TRUE(Logged("error: SDK callback failed: empty reference"));
}

TEST_F(SchedulerTest, RuntimeResetDropsPendingAnswers) {
  bool ran = false;
  Scheduler::Post(0, Thread::Main, [&] { ran = true; });
  engine::Runtime::Reset();
  Frames(2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(Scheduler::Pending(), 0u);
}
