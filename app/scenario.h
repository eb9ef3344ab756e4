// A scenario of the headless runner: what to load, what to preset, what to serve and which
// inputs to feed when (the keys and step verbs of the runner's contract, see README.md).
// Reading checks everything that can be checked without running; a fault is a ScenarioError
// naming the key or the step ("steps[3]: unknown verb \"jump\"").
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace app {

using json = nlohmann::json;

// A scenario that cannot be read or played (exit code 2).
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct HttpAnswer {
  std::string path;  // request path, with "?query" when the answer is for that query only
  int status = 200;
  std::string body;
  double delay = 0;  // seconds of unscaled run time before the answer arrives
};

// A `set` entry: a scene-set field of a component on every object of a name, or (with
// `staticClass`) a static of a game class as the state line shows it.
struct FieldSet {
  std::string object;
  std::string component;
  std::string field;
  json value;
  std::string staticClass;  // empty for a component field
};

struct Step {
  size_t index = 0;  // position in the scenario's list (for messages)
  double at = 0;
  std::string verb;
  json arg;
  // "steps[3] (at 1.5 s, click)"
  std::string Where() const;
};

struct Scenario {
  std::string path;  // the file, as given
  std::string dir;   // its folder: relative paths in the scenario are relative to it
  std::optional<std::string> scene;
  std::optional<std::string> data;        // resolved
  std::optional<std::string> persistent;  // resolved
  double frame = 1.0 / 60.0;
  double duration = 10;
  uint32_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::optional<json> progress;
  std::vector<std::pair<std::string, json>> prefs;
  bool hasHttp = false;
  std::vector<HttpAnswer> http;
  bool offline = false;
  std::vector<FieldSet> sets;
  json sdk;                 // null when absent
  std::vector<Step> steps;  // in time order (stable for equal times)
};

// Reads and checks a scenario file.
Scenario LoadScenario(const std::string& path);
// Same, from parsed JSON; `dir` resolves relative paths.
Scenario ParseScenario(const json& j, const std::string& path, const std::string& dir);

// Replaces every "${http}" in the string values of `j` (recursively) with `base`.
void ExpandHttp(json& j, const std::string& base);

}  // namespace app
