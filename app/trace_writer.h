// The runner's trace: one JSON object per line, {"t", "frame", "ev", fields...}, written to a
// file or to standard output. Installs itself as the engine's trace and log sink. Time and
// frame come from the clock the runner publishes between frames, so lines written by worker
// threads carry the frame they belong to. Run-specific texts (the loopback server's address,
// the temporary persistent folder) are written as "${http}" and "${persistent}", so that two
// runs of one scenario write the same bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace app {

class TraceWriter {
 public:
  // Empty path: standard output. False when the file cannot be opened.
  bool Open(const std::string& path, std::string* error);
  ~TraceWriter();

  // Installs / removes the engine's trace and log sinks.
  void Install(bool echoLogs);
  void Uninstall();

  // The time (unscaled seconds since start) and frame of the lines written from now on.
  void SetClock(double t, uint64_t frame);
  double time() const { return t_.load(); }
  uint64_t frame() const { return frame_.load(); }

  // Texts replaced by a token in every string of every line.
  void AddSubstitution(std::string text, std::string token);
  // Called for every event, after it is written (the demo summary watches them).
  void SetObserver(std::function<void(const std::string& ev, const nlohmann::json&)> fn);

  void Write(const std::string& ev, const nlohmann::json& fields);
  size_t lines() const { return lines_; }

 private:
  void Substitute(nlohmann::ordered_json& j) const;

  std::mutex m_;
  std::FILE* out_ = nullptr;
  bool ownsFile_ = false;
  std::atomic<double> t_{0};
  std::atomic<uint64_t> frame_{0};
  std::vector<std::pair<std::string, std::string>> subs_;
  std::function<void(const std::string&, const nlohmann::json&)> observer_;
  size_t lines_ = 0;
  bool echo_ = false;
};

}  // namespace app
