// A fresh engine and fresh SDK stand-ins per test, with the trace and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "sdk/sdk.h"

namespace sdk_test {

using nlohmann::json;

// One traced event with its own copy of the fields, so it stays valid after the sink returns.
struct TraceLine {
  std::string ev;
  json fields;
};

// Base for the SDK tests. A subclass that overrides SetUp or TearDown has to call the one here as
// well.
class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    sdk::Reset();
    mainThread = std::this_thread::get_id();
    engine::Trace::SetSink([this](const std::string& ev, const json& f) {
      std::lock_guard lock(m);
      trace.push_back({ev, f});
    });
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
      std::lock_guard lock(m);
      logs.push_back(std::string(engine::LogLevelName(level)) + ": " + text);
    });
  }
  void TearDown() override {
    // The sinks hold this, so they're removed before the fixture dies.
    engine::Trace::SetSink(nullptr);
    engine::Log::SetSink(nullptr);
    sdk::Reset();
    engine::Runtime::Reset();
  }

  // The fixed step makes time a matter of frame counts, not of the clock.
  void Frames(int n = 1) { engine::Runtime::Get().Run(n, 1.0f / 60.0f); }
  // Advances frames until `seconds` of unscaled time have passed.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

  // Returns copies, so callers can loop without holding the lock.
  std::vector<TraceLine> Lines(const std::string& ev) {
    std::lock_guard lock(m);
    std::vector<TraceLine> out;
    for (auto& l : trace)
      if (l.ev == ev) out.push_back(l);
    return out;
  }
  // The `key` field of every `ev` line, in order.
  std::vector<std::string> Field(const std::string& ev, const std::string& key) {
    // Takes no lock itself: Lines locks m, which isn't recursive. A missing key gives an empty
    // string, but a value of another type throws.
    std::vector<std::string> out;
    for (auto& l : Lines(ev)) out.push_back(l.fields.value(key, std::string()));
    return out;
  }
  bool Logged(const std::string& part) {
    // The level is part of the searched text, as in "warning: ...".
    std::lock_guard lock(m);
    for (auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::string AllTrace() {
    std::lock_guard lock(m);
    std::string s;
    for (auto& l : trace) s += l.ev + " " + l.fields.dump() + "\n";
    return s;
  }

  std::mutex m;
  std::vector<TraceLine> trace;
  std::vector<std::string> logs;
  std::thread::id mainThread;
};

}  // namespace sdk_test
