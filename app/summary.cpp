/*
 * Builds a timeline from two inputs and renders it as text. Observe turns single events into lines
 * or counts, while Sample compares each frame's values with the ones it stored before and tells
 * the differences. The two share the coin fields: Sample keeps coinsNow_ current, and Observe
 * copies it into coinsAtStart_ at a level start, which lets Sample begin to report payments. Lines
 * stay in the order of the calls and are not sorted by time.
 */
#include "app/summary.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace app {

namespace {

// The result points into `j` and is valid while `j` lives. Each key is checked first because
// operator[] on a const json has no defined result for a missing key.
const nlohmann::json* At(const nlohmann::json& j, std::initializer_list<const char*> path) {
  const nlohmann::json* p = &j;
  for (const char* k : path) {
    if (!p->is_object() || !p->contains(k)) return nullptr;
    p = &(*p)[k];
  }
  return p;
}

// A missing value, a null or a string gives `otherwise`; a fraction is cut off, so 2.9 counts as
// 2.
long long Whole(const nlohmann::json* v, long long otherwise = 0) {
  if (!v) return otherwise;
  if (v->is_number()) return v->get<long long>();
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  return otherwise;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Seconds(double t) {
  char b[32];
  std::snprintf(b, sizeof b, "%7.2f s", t);
  return b;
}

}  // namespace

void Summary::Say(double t, std::string what) { lines_.emplace_back(t, std::move(what)); }

void Summary::Observe(double t, const std::string& ev, const nlohmann::json& f) {
  if (ev == "scene_loaded" && f.contains("name") && f["name"].is_string()) {
    Say(t, "scene \"" + f["name"].get<std::string>() + "\" loaded");
  } else if (ev == "analytics" && f.value("kind", "") == "design" && f.contains("name") &&
             f["name"].is_string()) {
    // One line per level start or end, however many pages report it at once.
    std::string n = f["name"].get<std::string>();
    // The substr offsets below are the prefix lengths: "level_start_3" loses 12 characters and
    // becomes "level 3 started".
    std::string text;
    if (StartsWith(n, "level_start_")) {
      text = "level " + n.substr(12) + " started";
      // Sample tests just the sign of this value: the initial -1 means that no level has started
      // yet.
      coinsAtStart_ = coinsNow_;
    } else if (StartsWith(n, "level_complete_")) {
      text = "level " + n.substr(15) + " complete";
    } else if (StartsWith(n, "level_fail_")) {
      text = "level " + n.substr(11) + " failed";
    }
    // Every service reports a level event at once; and a first play starts the level again from
    // the tutorial page. Either way it is one level start for the account.
    if (!text.empty() && text != lastLevelText_) Say(t, text);
    // Other design events leave `text` empty and so do not disturb the comparison. A failure does:
    // after "level 3 failed", "level 3 started" is told again.
    if (!text.empty()) lastLevelText_ = text;
  } else if (ev == "file" && f.value("op", "") == "write" && f.contains("path") &&
             f["path"].is_string()) {
    // A later write to the same path replaces the size, so Text reports the last one.
    written_[f["path"].get<std::string>()] = f.value("bytes", 0LL);
  } else if (ev == "log" && f.value("level", "") == "error" && f.value("diagnostic", false)) {
    // Tested before the general error branch, which a diagnostic line would match too.
    ++diagnostics_;
  } else if (ev == "log" && f.value("level", "") == "error") {
    // The cap applies to the texts; the count below goes on, and Text derives from it how many
    // were left out.
    if (errorTexts_.size() < kErrorTextsShown && f.contains("text") && f["text"].is_string())
      errorTexts_.push_back(f["text"].get<std::string>());
    ++errors_;
  }
}

// A counter that grows by one per pickup: one line per step up.
void Summary::Counter(double t, const nlohmann::json& statics, const char* cls, const char* field,
                      const char* what) {
  std::string key = std::string(cls) + "." + field;
  long long now = Whole(At(statics, {cls, field}));
  auto it = seen_.find(key);
  // The first sample is the baseline and tells nothing, whatever its value.
  long long before = it == seen_.end() ? now : it->second;
  seen_[key] = now;
  // A rise from 3 to 5 within one frame gives two lines, for 4 and 5. A fall, such as a reset to
  // 0, gives none and becomes the new baseline.
  for (long long n = before + 1; n <= now; ++n)
    Say(t, std::string(what) + " picked up (" + std::to_string(n) + " in this level)");
}

void Summary::Sample(double t, const nlohmann::json& statics, const nlohmann::json& progress) {
  Counter(t, statics, "PlayerController", "CoinsCount", "coin");
  Counter(t, statics, "PlayerController", "KeysCount", "key");
  Counter(t, statics, "PlayerController", "StarsCount", "star");
  for (int i = 1; i <= 3; ++i) {
    std::string f = "savepoint" + std::to_string(i);
    long long now = Whole(At(statics, {"Savepoints", f.c_str()}));
    std::string key = "Savepoints." + f;
    // count() comes first because seen_[key] would insert a zero, and a flag already set at the
    // first sample would then be told as passed.
    if (now && seen_.count(key) && !seen_[key])
      Say(t, "save point " + std::to_string(i) + " passed");
    seen_[key] = now;
  }
  long long done = Whole(At(statics, {"StaticVariables", "Is_LevelComplete"}));
  if (done && seen_.count("done") && !seen_["done"]) Say(t, "goal reached");
  seen_["done"] = done;
  // A missing total falls back to the last one and so reads as no change. Before the first level
  // start a change is stored silently, so a loaded balance is not told as a payment. Later, 120 to
  // 150 gives "coins paid: 30 (coin total 150)".
  long long coins = Whole(At(progress, {"TotalCoinsCollected"}), coinsNow_);
  if (coins != coinsNow_ && coinsAtStart_ >= 0)
    Say(t, "coins paid: " + std::to_string(coins - coinsNow_) + " (coin total " +
               std::to_string(coins) + ")");
  coinsNow_ = coins;
}

// `state` must be a JSON object, since value() throws on other types.
std::string Summary::Text(const nlohmann::json& state, const Totals& totals) const {
  std::ostringstream o;
  o << "What happened in the demo:\n";
  if (lines_.empty()) o << "  nothing\n";
  for (const auto& [t, what] : lines_) o << "  " << Seconds(t) << "  " << what << "\n";

  o << "At the end:\n  scene \"" << state.value("scene", "") << "\"";
  if (auto* v = At(state, {"progress", "levelsCompleted"}); v && v->is_number())
    o << ", " << v->get<long long>() << " level(s) completed";
  if (auto* v = At(state, {"progress", "TotalCoinsCollected"}); v && v->is_number())
    o << ", " << v->get<long long>() << " coins in the progress record";
  o << "\n  progress file: ";
  // A write seen in the trace takes precedence; the totals are the fallback when none was observed
  // under this name.
  auto it = written_.find("SaveData.sd");
  if (it != written_.end()) {
    o << "SaveData.sd written (" << it->second << " bytes)";
  } else if (totals.saveWritten) {
    o << "SaveData.sd written (" << totals.saveBytes << " bytes)";
  } else {
    o << "not written";
  }
  o << "\n  error lines: " << errors_;
  for (const std::string& text : errorTexts_) o << "\n    \"" << text << "\"";
  // The sizes are unsigned, so the subtraction waits for this test. With 8 errors and 5 texts it
  // says "(and 3 more)".
  if (errors_ > errorTexts_.size()) o << "\n    (and " << errors_ - errorTexts_.size() << " more)";
  if (diagnostics_ > 0)
    o << "\n  diagnostics at error level: " << diagnostics_
      << " (the services write these by design; not faults)";
  char speed[160];
  double ratio = totals.realSeconds > 0 ? totals.gameSeconds / totals.realSeconds : 0;
  // floor keeps the ratio from being rounded up: 60 s in 0.7 s is 85.7 and prints as 85x.
  std::snprintf(speed, sizeof speed, "%.1f s of game time in %.2f s of real time (%.0fx faster)",
                totals.gameSeconds, totals.realSeconds, std::floor(ratio));
  o << "\n  " << speed;
  o << "\n  trace: " << (totals.tracePath.empty() ? "standard output" : totals.tracePath) << " ("
    << totals.traceLines << " lines)\n";
  return o.str();
}

}  // namespace app
