// The main-thread queue: posts from any thread, drained in order on the main thread every
// 0.01 s of game time; a failing call is logged and removed without stopping the drain.
#include "services/hub/main_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/capture.h"

namespace {

// About 0.0167 s, longer than the 0.01 s between drains, so at normal speed one frame is enough
// for a drain.
constexpr float kFrame = 1.0f / 60.0f;

class MainThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Runtime::Reset(); }
  void TearDown() override {
    // Puts the speed back even when a test fails while time stands still; otherwise later tests
    // would never see a drain.
    engine::Time::SetTimeScale(1);
    engine::Runtime::Reset();
  }
  // A queue component, started (so the lists are empty from here on).
  void StartQueue() {
    engine::GameObject::Create("MainThread")->AddComponent<MainThread>();
    // A starting queue empties its lists, so this frame has to pass before a test posts anything
    // it expects to run.
    Tick();
  }
  static void Tick(int frames = 1) { engine::Runtime::Get().Run(frames, kFrame); }

  std::vector<std::string> ran;
};

// There are two lists, and the one with parameters is drained first. Posted as f1, c1, f2, c2, the
// calls run as c1, c2, f1, f2.
TEST_F(MainThreadTest, CallsWithAParameterRunBeforeParameterlessOnesEachListInPostingOrder) {
  StartQueue();
  MainThread::Call([this] { ran.push_back("f1"); });
  MainThread::Call([this](std::any p) { ran.push_back(std::any_cast<std::string>(p)); },
                   std::string("c1"));
  MainThread::Call([this] { ran.push_back("f2"); });
  // The braces make an empty std::any: the call still goes to the list with parameters and finds
  // no value in it.
  MainThread::Call([this](std::any p) { ran.push_back(p.has_value() ? "c2?" : "c2"); }, {});
  EXPECT_TRUE(ran.empty()) << "posting never runs a call at once";
  Tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"c1", "c2", "f1", "f2"}));
  Tick(3);
  EXPECT_EQ(ran.size(), 4u) << "each call runs once";
}

TEST_F(MainThreadTest, CallsPostedDuringADrainRunInItOrWaitAsTheirListSays) {
  StartQueue();
  // A parameterless call posting another parameterless call: same drain. Posting a call with a
  // parameter while the parameterless list drains: the next drain.
  MainThread::Call([this] {
    ran.push_back("f1");
    MainThread::Call([this] { ran.push_back("f2 (posted by f1)"); });
    MainThread::Call([this](std::any) { ran.push_back("c (posted by f1)"); }, 7);
  });
  // A call with a parameter posting one of each while the first list drains: both this drain.
  MainThread::Call(
      [this](std::any) {
        ran.push_back("c1");
        MainThread::Call([this](std::any) { ran.push_back("c2 (posted by c1)"); }, 1);
        MainThread::Call([this] { ran.push_back("f0 (posted by c1)"); });
      },
      0);
  // The first list runs c1, which appends c2 to that list and f0 behind the waiting f1. The second
  // list then runs f1, which appends f2 behind f0. The call with a parameter that f1 posts comes
  // too late, as its list is already done.
  Tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"c1", "c2 (posted by c1)", "f1", "f0 (posted by c1)",
                                           "f2 (posted by f1)"}));
  Tick();
  EXPECT_EQ(ran.back(), "c (posted by f1)");
}

TEST_F(MainThreadTest, AFailingOrEmptyCallIsLoggedRemovedAndTheDrainGoesOn) {
  StartQueue();
  testsupport::Capture capture;
  MainThread::Call([] { throw engine::ScriptError("empty reference to Texture2D"); });
  MainThread::Call(MainThread::Func{});
  MainThread::Call([this] { ran.push_back("after"); });
  // The cast throws std::bad_any_cast, a different type from the ScriptError above, so the drain
  // has to survive both.
  MainThread::Call([](std::any p) { (void)std::any_cast<int>(p); }, std::string("not an int"));
  MainThread::Call([this](std::any) { ran.push_back("call after"); }, {});
  Tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"call after", "after"}));
  auto errors = capture.Errors();
  ASSERT_EQ(errors.size(), 3u);
  // Errors follow the drain order, not the posting order: the bad cast from the list with
  // parameters is errors[0], which makes the ScriptError errors[1].
  EXPECT_NE(errors[1].find("empty reference to Texture2D"), std::string::npos) << errors[1];
  Tick(3);
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_EQ(capture.Errors().size(), 3u) << "a failed call is not run again";
}

TEST_F(MainThreadTest, NothingRunsWhileTimeStandsStillThenAllRunInOrder) {
  StartQueue();
  engine::Time::SetTimeScale(0);
  for (int i = 0; i < 3; ++i) MainThread::Call([this, i] { ran.push_back(std::to_string(i)); });
  // Half a second of frames, but at scale 0 no game time passes and the 0.01 s are never reached.
  Tick(30);
  EXPECT_TRUE(ran.empty());
  engine::Time::SetTimeScale(1);
  Tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(MainThreadTest, PostsBeforeTheComponentStartsAreDroppedAndWithoutOneNothingRuns) {
  MainThread::Call([this] { ran.push_back("early"); });
  MainThread::Call([this](std::any) { ran.push_back("early call"); }, {});
  Tick(10);
  EXPECT_TRUE(ran.empty()) << "no component: posts wait";
  // The lists are static and outlive the lack of a component, so the early posts are still there
  // until this start discards them.
  StartQueue();
  Tick(3);
  EXPECT_TRUE(ran.empty()) << "a starting component empties the lists";
  MainThread::Call([this] { ran.push_back("late"); });
  Tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"late"}));
}

TEST_F(MainThreadTest, PostsFromSeveralThreadsAllRunOnceInPostingOrderPerThread) {
  StartQueue();
  constexpr int kThreads = 8, kPosts = 2000;
  // Filled only by the queued calls, which run on the main thread, so they need no lock although
  // several threads post.
  std::vector<std::pair<int, int>> calls, functions;  // (thread, sequence), main thread only
  // Holds the threads back until all exist, so that their posts overlap instead of coming one
  // thread after another.
  std::atomic<bool> go{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kPosts; ++i) {
        // The thread and sequence numbers are captured by value, because the loop moves on before
        // the call runs.
        MainThread::Call([&functions, t, i] { functions.emplace_back(t, i); });
        MainThread::Call([&calls, t, i](std::any) { calls.emplace_back(t, i); }, {});
      }
    });
  }
  go = true;
  // Drains run while the threads post.
  for (int f = 0; f < 5; ++f) Tick();
  // After the joins nothing more is posted, so the single Tick that follows must drain all that is
  // left.
  for (auto& p : posters) p.join();
  Tick();
  for (auto* list : {&calls, &functions}) {
    // 8 threads with 2000 posts each give 16000 entries per list; fewer means a lost call, more
    // means one that ran twice.
    ASSERT_EQ(list->size(), static_cast<size_t>(kThreads * kPosts));
    // The next sequence number expected from each thread. Threads may interleave freely, but each
    // one's own numbers must run 0, 1, 2 and so on.
    std::vector<int> next(kThreads, 0);
    for (auto [t, i] : *list) {
      ASSERT_EQ(i, next[t]) << "thread " << t << " out of order";
      ++next[t];
    }
  }
}

}  // namespace
