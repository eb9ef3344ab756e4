// The human summary that `ballgame demo` prints after a run: scenes visited, level result,
// coins, and whether the save file was written. Built from the trace events and the final state.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace app {

class Summary {
 public:
  // Every trace event, as written.
  void Observe(const std::string& ev, const nlohmann::json& fields);
  // The summary text, given the final state line's fields; `saveWritten` tells whether the
  // progress file changed during the run, `saveBytes` its size.
  std::string Text(const nlohmann::json& state, bool saveWritten, long long saveBytes,
                   const std::string& tracePath, size_t traceLines) const;

 private:
  std::vector<std::string> scenes_;
  std::string level_;                         // the last level analytics event's name
  std::map<std::string, long long> written_;  // file path -> bytes
  size_t errors_ = 0;
};

}  // namespace app
