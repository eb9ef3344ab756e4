// Log lines and trace events captured while a test runs.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace testsupport {

// Collects log lines and trace events while alive. Worker threads (HTTP completions, SDK
// answers) write while the test's thread reads, so every access takes the capture's lock.
class Capture {
 public:
  using LogLine = std::pair<engine::LogLevel, std::string>;
  using Event = std::pair<std::string, nlohmann::json>;

  Capture() {
    engine::Log::SetSink([this](engine::LogLevel l, const std::string& t) {
      std::lock_guard lock(m_);
      logs_.emplace_back(l, t);
    });
    engine::Trace::SetSink([this](const std::string& ev, const nlohmann::json& f) {
      std::lock_guard lock(m_);
      events_.emplace_back(ev, f);
    });
  }
  ~Capture() {
    engine::Log::SetSink({});
    engine::Trace::SetSink({});
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // Copies of what has arrived so far, in order.
  std::vector<LogLine> Logs() const {
    std::lock_guard lock(m_);
    return logs_;
  }
  std::vector<Event> AllEvents() const {
    std::lock_guard lock(m_);
    return events_;
  }
  void ClearLogs() {
    std::lock_guard lock(m_);
    logs_.clear();
  }
  void ClearEvents() {
    std::lock_guard lock(m_);
    events_.clear();
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& [l, t] : Logs())
      if (l == engine::LogLevel::Error) out.push_back(t);
    return out;
  }
  int ErrorsContaining(const std::string& part) const {
    int n = 0;
    for (auto& t : Errors()) n += t.find(part) != std::string::npos;
    return n;
  }
  std::vector<nlohmann::json> Events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& [e, f] : AllEvents())
      if (e == ev) out.push_back(f);
    return out;
  }

 private:
  mutable std::mutex m_;
  std::vector<LogLine> logs_;
  std::vector<Event> events_;
};

// The lines logged at one level (errors unless told) while alive, in order; read under the lock
// its sink takes.
class LoggedLines {
 public:
  explicit LoggedLines(engine::LogLevel level = engine::LogLevel::Error) {
    engine::Log::SetSink([this, level](engine::LogLevel l, const std::string& t) {
      if (l != level) return;
      std::lock_guard lock(m_);
      lines_.push_back(t);
    });
  }
  ~LoggedLines() { engine::Log::SetSink({}); }
  LoggedLines(const LoggedLines&) = delete;
  LoggedLines& operator=(const LoggedLines&) = delete;

  std::vector<std::string> Lines() const {
    std::lock_guard lock(m_);
    return lines_;
  }
  size_t size() const { return Lines().size(); }
  bool empty() const { return Lines().empty(); }
  // The line at `i`, or an empty text when there is none (so a failing check can still show it).
  std::string operator[](size_t i) const {
    auto lines = Lines();
    return i < lines.size() ? lines[i] : std::string();
  }
  std::string front() const { return (*this)[0]; }
  bool Contains(const std::string& part) const {
    for (const auto& line : Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
};

}  // namespace testsupport
