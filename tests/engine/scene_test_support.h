// Shared helpers of the scene and preference tests: a temporary folder and log/trace capture.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace scenetest {

struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp overwrites the X's in its argument, so it gets a writable buffer; path stays empty
    // when no folder could be made.
    std::string t = std::filesystem::temp_directory_path().string() + "/ballgame-test-XXXXXX";
    path = mkdtemp(t.data()) ? t : "";
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ec);
  }
  // Makes missing parent folders first; binary mode keeps line ends as given, and an existing file
  // is replaced whole.
  void Write(const std::string& rel, const std::string& text) const {
    auto p = std::filesystem::path(path) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
};

// Collects log lines and trace events while alive.
struct Capture {
  std::vector<std::pair<engine::LogLevel, std::string>> logs;
  std::vector<std::pair<std::string, nlohmann::json>> events;
  // Both sinks hold `this`, so a Capture has to stay at one address until it is destroyed.
  Capture() {
    engine::Log::SetSink(
        [this](engine::LogLevel l, const std::string& t) { logs.emplace_back(l, t); });
    engine::Trace::SetSink(
        [this](const std::string& ev, const nlohmann::json& f) { events.emplace_back(ev, f); });
  }
  ~Capture() {
    // Replace the lambdas before the vectors they append to are destroyed.
    engine::Log::SetSink({});
    engine::Trace::SetSink({});
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& [l, t] : logs)
      if (l == engine::LogLevel::Error) out.push_back(t);
    return out;
  }
  std::vector<nlohmann::json> Events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& [e, f] : events)
      if (e == ev) out.push_back(f);
    return out;
  }
};

}  // namespace scenetest
