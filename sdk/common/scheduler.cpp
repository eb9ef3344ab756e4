/*
 * Keeps a list of timed callbacks and runs the due ones at the start of each frame, in a fixed
 * order. Post adds an item under the lock; DeliverDue takes items out one by one and runs them
 * unlocked, either in place or handed to the single worker thread while the calling thread waits.
 */
#include "sdk/common/scheduler.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace sdk {

const char* ThreadName(Thread t) { return t == Thread::Main ? "main" : "worker"; }

namespace {

// Clock tolerance: frame lengths are floats added up in a double.
constexpr double kEpsilon = 1e-6;

thread_local bool t_onWorker = false;

// Stops exceptions at the callback. One that left the worker's thread function would end the
// process, and one thrown in place would cut short the frame's delivery.
void RunGuarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("SDK callback failed: ") + e.what());
  } catch (...) {
    engine::Log::Error("SDK callback failed: unknown error");
  }
}

// The SDK worker thread: runs one job at a time while the poster waits.
class Worker {
 public:
  void Run(const std::function<void()>& fn) {
    std::unique_lock lock(m_);
    // Started by the first job. The new thread needs m_ before it can look at job_, so it cannot
    // run ahead of the assignment below.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    // A plain pointer is enough because Run does not return until the worker has set job_ back to
    // null, so fn outlives its use.
    job_ = &fn;
    cv_.notify_all();
    cv_.wait(lock, [this] { return job_ == nullptr; });
  }

 private:
  void Loop() {
    t_onWorker = true;
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return job_ != nullptr; });
      const std::function<void()>* job = job_;
      lock.unlock();
      RunGuarded(*job);
      lock.lock();
      job_ = nullptr;
      cv_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  const std::function<void()>* job_ = nullptr;
  std::thread thread_;
};

struct Item {
  double due;
  uint64_t seq;
  Thread thread;
  std::function<void()> fn;
};

class SchedulerSystem final : public engine::EngineSystem {
 public:
  void BeforeFrame() override { DeliverDue(); }
  void OnReset() override { Clear(); }

  void Post(double delay, Thread thread, std::function<void()> fn) {
    std::lock_guard lock(m_);
    if (!registered_) {
      engine::Runtime::Get().AddSystem(this);
      registered_ = true;
    }
    double now = engine::Runtime::Get().time().unscaledTime;
    // A negative delay counts as 0. The sequence number breaks ties between equal due times.
    items_.push_back({now + std::max(0.0, delay), nextSeq_++, thread, std::move(fn)});
  }

  void DeliverDue() {
    uint64_t limit;
    {
      std::lock_guard lock(m_);
      // Items posted from now on get this number or a higher one and are left for a later call.
      // Without the limit, a callback that reposts itself with delay 0 would keep this loop
      // running forever.
      limit = nextSeq_;
    }
    for (;;) {
      Item item;
      {
        std::lock_guard lock(m_);
        double now = engine::Runtime::Get().time().unscaledTime;
        auto best = items_.end();
        for (auto it = items_.begin(); it != items_.end(); ++it) {
          // With the tolerance, an item due at 1.0 runs when the summed clock reads 0.9999999
          // instead of slipping a frame.
          if (it->seq >= limit || it->due > now + kEpsilon) continue;
          if (best == items_.end() || it->due < best->due ||
              (it->due == best->due && it->seq < best->seq))
            best = it;
        }
        if (best == items_.end()) return;
        // Taken out of the list before it runs, with the lock released, so the callback can post
        // or clear without deadlock or touching a live iterator.
        item = std::move(*best);
        items_.erase(best);
      }
      // On the worker itself the job runs in place, since Run would wait for the very thread it is
      // blocking.
      if (item.thread == Thread::Worker && !t_onWorker) {
        worker_.Run(item.fn);
      } else {
        RunGuarded(item.fn);
      }
    }
  }

  size_t Pending() {
    std::lock_guard lock(m_);
    return items_.size();
  }

  void Clear() {
    std::vector<Item> dropped;
    {
      std::lock_guard lock(m_);
      dropped.swap(items_);
    }
    // Callbacks are destroyed outside the lock: their captures may post again.
  }

 private:
  std::mutex m_;
  std::vector<Item> items_;
  uint64_t nextSeq_ = 1;
  bool registered_ = false;
  Worker worker_;
};

SchedulerSystem& System() {
  // Never destroyed: the runtime keeps a pointer to it and the worker never stops.
  static SchedulerSystem* s = new SchedulerSystem();
  return *s;
}

}  // namespace

namespace Scheduler {
void Post(double delay, Thread thread, std::function<void()> fn) {
  System().Post(delay, thread, std::move(fn));
}
void DeliverDue() { System().DeliverDue(); }
size_t Pending() { return System().Pending(); }
void Clear() { System().Clear(); }
bool OnWorkerThread() { return t_onWorker; }
}  // namespace Scheduler

}  // namespace sdk
