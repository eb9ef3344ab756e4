// Log lines and trace events captured while a test runs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace testsupport {

// Collects log lines and trace events while alive.
struct Capture {
  std::vector<std::pair<engine::LogLevel, std::string>> logs;
  // Events are kept in order of arrival. The vector is public so that a test can clear it midway
  // and look only at what follows.
  std::vector<std::pair<std::string, nlohmann::json>> events;
  Capture() {
    // Both sinks hold this object's address, so it has to stay where it was built until the
    // destructor clears them.
    engine::Log::SetSink(
        [this](engine::LogLevel l, const std::string& t) { logs.emplace_back(l, t); });
    engine::Trace::SetSink(
        [this](const std::string& ev, const nlohmann::json& f) { events.emplace_back(ev, f); });
  }
  ~Capture() {
    engine::Log::SetSink({});
    engine::Trace::SetSink({});
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& [l, t] : logs)
      if (l == engine::LogLevel::Error) out.push_back(t);
    return out;
  }
  // Counts lines, not matches: a line holding the text twice adds one. The search is
  // case-sensitive.
  int ErrorsContaining(const std::string& part) const {
    int n = 0;
    for (auto& [l, t] : logs)
      if (l == engine::LogLevel::Error && t.find(part) != std::string::npos) ++n;
    return n;
  }
  // Returns copies of the fields without the event name. The result is empty when nothing matched,
  // so callers check that before using back() or an index.
  std::vector<nlohmann::json> Events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& [e, f] : events)
      if (e == ev) out.push_back(f);
    return out;
  }
};

// The lines logged at one level (errors unless told) while alive, in order.
struct LoggedLines : std::vector<std::string> {
  explicit LoggedLines(engine::LogLevel level = engine::LogLevel::Error) {
    // The level is captured by value because the parameter is gone once the constructor returns,
    // while the sink lives on.
    engine::Log::SetSink([this, level](engine::LogLevel l, const std::string& t) {
      if (l == level) push_back(t);
    });
  }
  ~LoggedLines() { engine::Log::SetSink({}); }
  // The sink writes to this very object, so a copy would never receive a line, and its destructor
  // would clear the sink still in use.
  LoggedLines(const LoggedLines&) = delete;
  LoggedLines& operator=(const LoggedLines&) = delete;

  bool Contains(const std::string& part) const {
    for (const auto& line : *this)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace testsupport
