// A list of handlers that anyone may subscribe to and unsubscribe from (from any thread).
// Raising copies the list first, so handlers may unsubscribe (or subscribe) while it runs; a
// handler that throws is logged as one error line and the others still run.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {

template <class... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;

  explicit Event(std::string name = "event") : name_(std::move(name)) {}

  // Returns the token that unsubscribes this handler.
  int Subscribe(Handler h) {
    std::lock_guard lock(m_);
    int id = ++next_;
    handlers_.emplace_back(id, std::move(h));
    return id;
  }
  void Unsubscribe(int token) {
    std::lock_guard lock(m_);
    std::erase_if(handlers_, [token](const auto& e) { return e.first == token; });
  }
  void Clear() {
    std::lock_guard lock(m_);
    handlers_.clear();
  }
  size_t size() const {
    std::lock_guard lock(m_);
    return handlers_.size();
  }

  void Raise(A... args) const {
    std::vector<std::pair<int, Handler>> copy;
    {
      std::lock_guard lock(m_);
      copy = handlers_;
    }
    for (auto& [id, h] : copy) {
      {
        // Skip handlers removed by an earlier handler of this raise.
        std::lock_guard lock(m_);
        bool present = false;
        for (auto& e : handlers_) present = present || e.first == id;
        if (!present) continue;
      }
      try {
        h(args...);
      } catch (const std::exception& e) {
        Log::Error(name_ + " handler: " + e.what());
      } catch (...) {
        Log::Error(name_ + " handler: unknown error");
      }
    }
  }

 private:
  std::string name_;
  mutable std::mutex m_;
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 0;
};

}  // namespace engine
