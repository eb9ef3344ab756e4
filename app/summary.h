// The account that `ballgame demo` prints after a run, for a person: scenes loaded, the level
// started, every coin, key, star and save point picked up with its time, the level's end and
// what it paid, and how much game time ran in how much real time. Built from the trace events
// and from the game's statics sampled after every frame.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace app {

class Summary {
 public:
  // Every trace event, as written at unscaled time `t`.
  void Observe(double t, const std::string& ev, const nlohmann::json& fields);
  // The game's statics and progress record after a frame that ended at unscaled time `t`.
  void Sample(double t, const nlohmann::json& statics, const nlohmann::json& progress);

  struct Totals {
    double gameSeconds = 0;  // unscaled time played
    double realSeconds = 0;  // wall time the frames took
    std::string tracePath;   // empty: standard output
    size_t traceLines = 0;
    bool saveWritten = false;  // the progress file changed during the run
    long long saveBytes = 0;
  };
  // The account, ending with the final state's coins and the run's totals.
  std::string Text(const nlohmann::json& state, const Totals& totals) const;

 private:
  void Say(double t, std::string what);
  void Counter(double t, const nlohmann::json& statics, const char* cls, const char* field,
               const char* what);

  std::vector<std::pair<double, std::string>> lines_;  // time, what happened
  std::map<std::string, long long> seen_;              // last sampled value per counter
  std::map<std::string, long long> written_;           // file path -> bytes
  long long coinsAtStart_ = -1;                        // progress coin total when the level started
  long long coinsNow_ = 0;
  std::string lastLevelText_;  // the last level start or end told
  static constexpr size_t kErrorTextsShown = 5;
  std::vector<std::string> errorTexts_;  // the first error lines, shown with their count
  size_t errors_ = 0;
  size_t diagnostics_ = 0;  // error-level lines that report progress, not faults
};

}  // namespace app
