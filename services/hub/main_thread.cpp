#include "services/hub/main_thread.h"

#include <deque>
#include <exception>
#include <mutex>

REGISTER_COMPONENT(MainThread);

namespace {

// The process-wide lists and their locks, made at the first use of the class. A deque keeps
// the front entry in place while other threads append, so the drain can run it outside the lock.
struct Queues {
  std::mutex callsLock;
  std::deque<MainThread::CallInfo> calls;
  std::mutex functionsLock;
  std::deque<MainThread::Func> functions;
};

Queues& Lists() {
  static Queues q;
  return q;
}

// Runs one posted call; a failure is logged and does not reach the drain.
template <class F>
void RunPosted(const F& run) {
  try {
    run();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("MainThread: a posted call failed: ") + e.what() +
                       "; it is removed and the queue goes on");
  } catch (...) {
    engine::Log::Error("MainThread: a posted call failed; it is removed and the queue goes on");
  }
}

// Runs the entries of one list, oldest first, until the list is empty: the first entry is read
// under the lock, run outside it, and removed under the lock after it has run.
template <class T, class Run>
void DrainList(std::mutex& lock, std::deque<T>& list, const Run& run) {
  for (;;) {
    const T* front = nullptr;
    {
      std::lock_guard<std::mutex> hold(lock);
      if (list.empty()) return;
      front = &list.front();
    }
    RunPosted([&] { run(*front); });
    std::lock_guard<std::mutex> hold(lock);
    list.pop_front();
  }
}

}  // namespace

void MainThread::Call(Func func) {
  Queues& q = Lists();
  std::lock_guard<std::mutex> hold(q.functionsLock);
  q.functions.push_back(std::move(func));
}

void MainThread::Call(Function func, std::any parameter) {
  Queues& q = Lists();
  std::lock_guard<std::mutex> hold(q.callsLock);
  q.calls.push_back(CallInfo{std::move(func), std::move(parameter)});
}

engine::Routine MainThread::Executer() {
  Queues& q = Lists();
  for (;;) {
    co_await engine::WaitSeconds{0.01f};
    DrainList(q.callsLock, q.calls, [](const CallInfo& c) { c.Execute(); });
    DrainList(q.functionsLock, q.functions, [](const Func& f) { f(); });
  }
}

void MainThread::Start() {
  Queues& q = Lists();
  {
    std::lock_guard<std::mutex> hold(q.callsLock);
    q.calls.clear();
  }
  {
    std::lock_guard<std::mutex> hold(q.functionsLock);
    q.functions.clear();
  }
  StartRoutine("Executer");
}

void MainThread::Reflect(engine::Reflector& r) { r.m("Executer", &MainThread::Executer); }
