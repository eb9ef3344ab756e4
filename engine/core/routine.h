// Routines: C++20 coroutines that wait across frames. A routine method returns `Routine`
// and waits with `co_await`:
//   co_await NextFrame{};              one frame
//   co_await WaitSeconds{1.5f};     scaled time (stands still at time scale 0)
//   co_await WaitRealSeconds{2} unscaled time
//   co_await WaitUntil{[&]{ return done; }};
//   co_await someAsyncOperation;       (anything with `bool isDone() const`, by shared_ptr)
// A started routine runs at once up to its first wait.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

struct RoutineWait {
  enum Kind { None, Frame, Scaled, Realtime, Until } kind = None;
  double until = 0;
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

namespace detail {
double ScaledClock();
double RealClock();
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {RoutineWait::Frame, 0, {}};
  }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = {RoutineWait::Scaled, detail::ScaledClock() + seconds, {}};
  }
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = {RoutineWait::Realtime, detail::RealClock() + seconds, {}};
  }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = {RoutineWait::Until, 0, predicate};
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto p = predicate;
    h.promise().wait = {RoutineWait::Until, 0, [p] { return !p(); }};
  }
  void await_resume() const noexcept {}
};

// Awaiting a shared asynchronous operation (scene load, HTTP request) waits until it is done.
template <class Op>
  requires requires(const Op& o) {
    { o.isDone() } -> std::convertible_to<bool>;
  }
auto operator co_await(std::shared_ptr<Op> op) {
  struct Awaiter {
    std::shared_ptr<Op> op;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const {
      auto o = op;
      h.promise().wait = {RoutineWait::Until, 0, [o] { return o->isDone(); }};
    }
    void await_resume() const noexcept {}
  };
  return Awaiter{std::move(op)};
}

// A handle to a started routine, to stop it or to wait for it.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace engine
