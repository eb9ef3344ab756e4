// Answers of callback-style calls whose planned answer is "wait": held until a runner step
// answers them. Shared by the stand-ins whose calls answer through a callback.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "sdk/common/scheduler.h"

namespace sdk {

class WaitingAnswers {
 public:
  using Answer = std::function<void(const nlohmann::json&)>;

  // Holds the answer when `planned` is "wait", else posts it with the stand-in's timing.
  void Answer_(const std::string& op, const nlohmann::json& planned, Answer answer,
               const Timing& timing) {
    if (planned == "wait") {
      waiting_.emplace_back(op, std::move(answer));
      return;
    }
    Scheduler::Post(timing, [answer = std::move(answer), planned] { answer(planned); });
  }
  // Answers the oldest held call of `op`; false when none waits.
  bool Release(const std::string& op, const nlohmann::json& answer, Thread thread) {
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
      if (it->first != op) continue;
      Answer a = std::move(it->second);
      waiting_.erase(it);
      Scheduler::Post(0, thread, [a = std::move(a), answer] { a(answer); });
      return true;
    }
    return false;
  }
  void Clear() { waiting_.clear(); }

 private:
  std::deque<std::pair<std::string, Answer>> waiting_;
};

}  // namespace sdk
