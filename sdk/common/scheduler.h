// Delivery of SDK answers and events: in the engine's unscaled time, at the start of a frame,
// on the main thread or on the SDK worker thread, always in a fixed order.
//
// An answer posted at unscaled time t with latency L is delivered in the first frame whose
// unscaled clock has reached t + L (a latency of 0: the next frame), before any Update runs.
// Answers due in the same frame come in (due time, posting order). Answers posted while a frame's
// answers are being delivered wait for the next frame.
//
// Worker delivery: one dedicated worker thread per process runs the callback while the main
// thread waits for it to finish, one answer at a time. The callback really runs off the main
// thread (as the SDKs' own callback threads do), yet the order of everything it does is fixed,
// so headless runs stay deterministic.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sdk {

enum class Thread { Main, Worker };

const char* ThreadName(Thread t);

// When and where a stand-in's answers arrive.
struct Timing {
  double latency = 0;  // seconds of unscaled time
  Thread thread = Thread::Main;
};

namespace Scheduler {
// Runs `fn` once `delay` seconds of unscaled time have passed, on `thread`. Any thread may post.
void Post(double delay, Thread thread, std::function<void()> fn);
inline void Post(const Timing& t, std::function<void()> fn) {
  Post(t.latency, t.thread, std::move(fn));
}
// Delivers the answers that are due now (the frame hook calls this; tests may too).
void DeliverDue();
// Number of answers not yet delivered.
size_t Pending();
// Drops every pending answer.
void Clear();
// True while a callback runs on the SDK worker thread.
bool OnWorkerThread();
}  // namespace Scheduler

}  // namespace sdk
