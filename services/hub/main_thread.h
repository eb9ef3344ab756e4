// The main-thread queue: code that finishes on another thread (download completions, ad SDK
// callbacks) posts a call here, and a `MainThread` component runs the posted calls on the main
// thread, where alone scene objects may be touched. Posting is static and safe from any thread;
// the component drains the queue every 0.01 s of game time (so nothing runs while the time scale
// is 0). Two lists, each with its own lock: calls with a parameter and calls without. A drain runs
// the whole first list, then the whole second, oldest first, each call outside any lock (a call
// may post again), and removes an entry only after it has run. A call that fails is logged with
// its error, removed, and the drain goes on.
#pragma once

#include <any>
#include <functional>

#include "engine/core/engine.h"

class MainThread : public engine::Behaviour {
 public:
  // A call without argument and without result.
  using Func = std::function<void()>;
  // A call taking one untyped argument, without result.
  using Function = std::function<void(std::any)>;

  // A posted call with its parameter.
  struct CallInfo {
    Function func;
    std::any parameter;  // may be empty
    void Execute() const { func(parameter); }
  };

  // Posts a parameterless call for the next drain (any thread). An empty call is queued too; it
  // fails when its turn comes (logged, removed).
  static void Call(Func func);
  // Posts a call with its parameter for the next drain (any thread).
  static void Call(Function func, std::any parameter);

  // The drain routine: waits 0.01 s of game time, runs what is pending, and again, for as long
  // as the component lives. Started by the component itself.
  engine::Routine Executer();

  // Empties both lists (calls posted before this moment are dropped) and starts the drain.
  void Start() override;
  void Reflect(engine::Reflector& r) override;
};
