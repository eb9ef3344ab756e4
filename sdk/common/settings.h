// Reading the stand-ins' settings from the runner's scenario (`sdk` object) and their events
// from its steps. A value of the wrong kind, or a key that no setting has, is a SettingsError
// that names the key ("sdk.ads.latency: expected a number, got \"x\""); the settings are then
// left as they were.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/common/scheduler.h"

namespace sdk {

using json = nlohmann::json;

struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace settings {
[[noreturn]] void Fail(const std::string& path, const std::string& want, const json& got);
// The value must be an object whose keys are all in `allowed`.
void CheckObject(const json& j, const std::string& path,
                 std::initializer_list<const char*> allowed);
double Number(const json& j, const std::string& path);  // >= 0
bool Bool(const json& j, const std::string& path);
std::string String(const json& j, const std::string& path);
std::string OneOf(const json& j, const std::string& path, std::initializer_list<const char*> names);
Thread ThreadOf(const json& j, const std::string& path);  // "main" or "worker"
// Reads the "latency" and "thread" keys of `obj` into `t` when present.
void ReadTiming(const json& obj, const std::string& path, Timing& t);
}  // namespace settings

// A planned answer: one value, or a list used one per call whose last value then repeats.
// Values are checked when the plan is read and kept as JSON.
class Plan {
 public:
  Plan() = default;
  explicit Plan(json single) : values_{std::move(single)} {}
  // `check` validates one value (and throws SettingsError naming `path`).
  template <class Check>
  static Plan Read(const json& j, const std::string& path, Check check) {
    Plan p;
    if (j.is_array()) {
      if (j.empty()) settings::Fail(path, "a value or a non-empty list", j);
      for (size_t i = 0; i < j.size(); ++i) check(j[i], path + "[" + std::to_string(i) + "]");
      p.values_.assign(j.begin(), j.end());
    } else {
      check(j, path);
      p.values_.assign(1, j);
    }
    return p;
  }
  // The value for the next call.
  const json& Take() {
    const json& v = values_[std::min(next_, values_.size() - 1)];
    if (next_ < values_.size()) ++next_;
    return v;
  }

 private:
  std::vector<json> values_{json()};
  size_t next_ = 0;
};

}  // namespace sdk
