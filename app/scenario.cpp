/*
 * Turns a scenario's JSON text into a checked Scenario, or throws a ScenarioError that names the
 * key at fault. LoadScenario reads and parses the file, then ParseScenario refuses unknown
 * top-level keys and passes the same JSON to one reader per section, each filling its part of a
 * single Scenario. Keys that are left out keep the Scenario's defaults. The runner later reads
 * step arguments without checking their shape again, so the checks here are what it relies on.
 * ExpandHttp stands apart: the runner calls it once its loopback server has an address.
 */
#include "app/scenario.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <set>
#include <sstream>

#include "app/base64.h"
#include "engine/input/input.h"
#include "engine/scene/assets.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json/json_record.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Keeps messages short when the faulty value is a whole list or a long base64 text: a dump of 200
// bytes shows its first 60 and "...".
std::string Shown(const json& j) {
  std::string s = j.dump();
  return s.size() > 60 ? s.substr(0, 60) + "..." : s;
}

// Being [[noreturn]], it lets the readers below use a value straight after its check, with no else
// branch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw ScenarioError(where + ": " + what);
}

// The default minimum of 0 refuses negative times and delays; a caller that takes signed values
// has to pass its own `min`.
double Number(const json& j, const std::string& where, double min = 0) {
  if (!j.is_number()) Fail(where, "expected a number, got " + Shown(j));
  double v = j.get<double>();
  if (!std::isfinite(v) || v < min)
    Fail(where, "expected a number of at least " + Shown(min) + ", got " + Shown(j));
  return v;
}

// Whether j is a whole number from lo to hi (without wrapping large unsigned values).
bool IsWholeNumberIn(const json& j, long long lo, long long hi) {
  if (j.is_number_unsigned()) return hi >= 0 && j.get<unsigned long long>() <= static_cast<unsigned long long>(hi);
  if (j.is_number_integer()) return j.get<long long>() >= lo && j.get<long long>() <= hi;
  // A number written with a fraction or an exponent, such as 3.0 or 1e2, is stored as floating
  // point, so it is refused even though its value is whole.
  return false;
}

long long WholeNumber(const json& j, const std::string& where, long long lo, long long hi) {
  if (!IsWholeNumberIn(j, lo, hi))
    Fail(where, "expected a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi) + ", got " + Shown(j));
  return j.get<long long>();
}

std::string String(const json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, "expected a string, got " + Shown(j));
  return j.get<std::string>();
}

bool Bool(const json& j, const std::string& where) {
  if (!j.is_boolean()) Fail(where, "expected true or false, got " + Shown(j));
  return j.get<bool>();
}

// For verbs that take no argument: JSON still needs a value after the key, so the step is written
// {"release": true}, and false is an error rather than a way to switch the step off.
void True(const json& j, const std::string& where) {
  if (!j.is_boolean() || !j.get<bool>()) Fail(where, "expected true, got " + Shown(j));
}

// The exact count matters because the runner indexes the list directly, a[0], a[1] and so on.
// Negative numbers pass.
void Numbers(const json& j, size_t n, const std::string& where) {
  if (!j.is_array() || j.size() != n)
    Fail(where, "expected a list of " + std::to_string(n) + " numbers, got " + Shown(j));
  for (const json& v : j)
    if (!v.is_number() || !std::isfinite(v.get<double>()))
      Fail(where, "expected a list of " + std::to_string(n) + " numbers, got " + Shown(j));
}

// Refusing unknown keys makes a misspelled optional key an error instead of a setting that is
// silently ignored. Only the names at this level are checked; the values are left to the caller.
void Keys(const json& j, const std::string& where, std::initializer_list<const char*> allowed,
          std::initializer_list<const char*> required) {
  if (!j.is_object()) Fail(where, "expected an object, got " + Shown(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) Fail(where, "unknown key \"" + it.key() + "\"");
  }
  for (const char* r : required)
    if (!j.contains(r)) Fail(where, "missing \"" + std::string(r) + "\"");
}

// Makes paths relative to the scenario file's folder, not the working folder: "../data" in a
// scenario under /a/b gives /a/data. An absolute path is only normalised. The work is done on the
// text alone, so the path need not exist.
std::string Resolve(const std::string& dir, const std::string& p) {
  fs::path path(p);
  if (path.is_relative() && !dir.empty()) path = fs::path(dir) / path;
  return path.lexically_normal().string();
}

// A name inside the persistent folder: relative, no "..", no backslash.
bool SafeFileName(const std::string& name) {
  if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    return false;
  if (name.back() == '/') return false;  // a folder, not a file
  fs::path p(name);
  if (!p.is_relative()) return false;
  // Compares whole path parts, so "a..b" passes while "a/../b" does not. The runner joins the name
  // to the persistent folder, and a ".." part could lead out of it.
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

// Must agree with the branches of CheckVerb here and Session::Apply in the runner. Neither has a
// final else, so a verb added only to this set would pass unchecked and do nothing.
const std::set<std::string> kVerbs = {"press", "move",  "release", "click",         "key",
                                      "focus", "pause", "quit",    "call",          "sdk",
                                      "place", "probe", "state",   "accelerometer", "axis",
                                      "load"};

// Checks the shape of a step's argument while the scenario loads, before any frame is played.
// Whether a selector matches an object, or a component has the method, is only found out when the
// step runs.
void CheckVerb(const std::string& verb, const json& a, const std::string& w) {
  if (verb == "press" || verb == "move") {
    Numbers(a, 2, w);
  } else if (verb == "release" || verb == "quit" || verb == "state") {
    True(a, w);
  } else if (verb == "click") {
    if (String(a, w).empty()) Fail(w, "expected an object selector");
  } else if (verb == "load") {
    if (String(a, w).empty()) Fail(w, "expected a scene name");
  } else if (verb == "key") {
    std::string name = String(a, w);
    // KeyCode::None stands for a name the input code does not know, so the fault shows at load
    // time and not in the middle of a run.
    if (engine::Input::KeyFromName(name) == engine::KeyCode::None)
      Fail(w, "unknown key name \"" + name + "\"");
  } else if (verb == "focus" || verb == "pause") {
    Bool(a, w);
  } else if (verb == "call") {
    Keys(a, w, {"object", "component", "method", "arg"}, {"object", "method"});
    String(a["object"], w + ".object");
    if (a.contains("component")) String(a["component"], w + ".component");
    String(a["method"], w + ".method");
    // Lists and objects have no conversion in the runner's ToArg. A null passes and ends up as the
    // same empty argument as a missing "arg".
    if (a.contains("arg") && !a["arg"].is_primitive())
      Fail(w + ".arg", "expected a number, a string, true or false, got " + Shown(a["arg"]));
  } else if (verb == "sdk") {
    // Only the outer shape is checked; the event's contents are read by sdk::Fire when the step
    // runs, and a refusal there becomes a step fault.
    if (!a.is_object()) Fail(w, "expected an object, got " + Shown(a));
  } else if (verb == "place") {
    Keys(a, w, {"object", "to"}, {"object", "to"});
    String(a["object"], w + ".object");
    // A string is the selector of an object whose position is used; otherwise this is a point with
    // three coordinates.
    if (!a["to"].is_string()) Numbers(a["to"], 3, w + ".to");
  } else if (verb == "probe") {
    if (!a.is_array()) Fail(w, "expected a list of object selectors, got " + Shown(a));
    for (size_t i = 0; i < a.size(); ++i) {
      std::string wi = w + "[" + std::to_string(i) + "]";
      if (a[i].is_object()) {
        // {"object": selector, "component": "Class"}: also that component's declared fields.
        Keys(a[i], wi, {"object", "component"}, {"object", "component"});
        String(a[i]["object"], wi + ".object");
        String(a[i]["component"], wi + ".component");
      } else {
        String(a[i], wi);
      }
    }
  } else if (verb == "accelerometer") {
    Numbers(a, 3, w);
  } else if (verb == "axis") {
    if (!a.is_object() || a.empty())
      Fail(w, "expected {\"Axis name\": value, ...}, got " + Shown(a));
    // An axis may be negative, so the default minimum of 0 is lifted.
    for (auto it = a.begin(); it != a.end(); ++it) Number(*it, w + "." + it.key(), -INFINITY);
  }
}

}  // namespace

// The index is the step's place in the file, not its place after sorting by time, so an author can
// find it: "steps[2] (at 1.5 s, click)".
std::string Step::Where() const {
  std::ostringstream s;
  s << "steps[" << index << "] (at " << at << " s, " << verb << ")";
  return s.str();
}

namespace {

// The longest run a scenario may ask for, and the most frames it may take.
constexpr double kMaxDuration = 7 * 24 * 3600.0;
// The duration limit alone is not enough: 604800 s in frames of 0.0001 s would be about 6 billion
// frames. At that frame length this limit allows 5000 s.
constexpr double kMaxFrames = 50e6;
// A scenario file's largest size (its `files` carry whole files in base64).
constexpr size_t kMaxScenarioBytes = 256u << 20;

// A number as a person writes it: 604800, 0.0001, 5e+07.
std::string Plain(double v) {
  // With the stream's default of six digits, 100000.25 would show as 100000.
  std::ostringstream o;
  o << std::setprecision(10) << v;
  return o.str();
}

void ReadTiming(const json& j, Scenario& s) {
  if (j.contains("frame")) {
    s.frame = Number(j["frame"], "frame");
    // Number lets 0 through; the range check after it keeps 0 out of the division by s.frame
    // below.
    if (s.frame < 1e-4 || s.frame > 1)
      Fail("frame", "expected seconds from 0.0001 to 1, got " + Shown(j["frame"]));
  }
  if (j.contains("duration")) {
    s.duration = Number(j["duration"], "duration");
    if (s.duration > kMaxDuration)
      Fail("duration", "expected at most " + Plain(kMaxDuration) + " seconds, got " +
                           Shown(j["duration"]));
  }
  // Stands outside both `if` blocks so that it also covers a scenario that gives only one of the
  // two values and takes the other from the defaults.
  if (s.duration / s.frame > kMaxFrames)
    Fail("duration", "a run of " + Plain(s.duration) + " s in frames of " + Plain(s.frame) +
                         " s is more than " + Plain(kMaxFrames) + " frames");
  if (j.contains("seed"))
    s.seed = static_cast<uint32_t>(WholeNumber(j["seed"], "seed", 0, 0xFFFFFFFFLL));
  if (j.contains("screen")) {
    const json& v = j["screen"];
    if (!v.is_array() || v.size() != 2)
      Fail("screen", "expected [width, height] in whole pixels, got " + Shown(v));
    s.screenWidth = static_cast<int>(WholeNumber(v[0], "screen[0]", 1, 100000));
    s.screenHeight = static_cast<int>(WholeNumber(v[1], "screen[1]", 1, 100000));
  }
}

void ReadPresets(const json& j, Scenario& s) {
  if (j.contains("files")) {
    const json& f = j["files"];
    if (!f.is_object()) Fail("files", "expected {\"name\": \"base64\"}, got " + Shown(f));
    for (auto it = f.begin(); it != f.end(); ++it) {
      std::string w = "files." + it.key();
      if (!SafeFileName(it.key()))
        Fail(w, "a file name is relative, names a file (no trailing \"/\"), without \".\" or \"..\"");
      // Decoding happens here, so bad base64 ends the run before the runner has made a folder or
      // written a file.
      auto bytes = DecodeBase64(String(*it, w));
      if (!bytes) Fail(w, "not base64");
      s.files.emplace_back(it.key(), *bytes);
    }
  }
  if (j.contains("progress")) {
    if (!j["progress"].is_object())
      Fail("progress", "expected an object of fields, got " + Shown(j["progress"]));
    // Field names and types are not checked here; the runner reports a field that the record lacks
    // when it applies the preset.
    s.progress = j["progress"];
  }
  if (j.contains("prefs")) {
    const json& p = j["prefs"];
    if (!p.is_object()) Fail("prefs", "expected {\"key\": int or string}, got " + Shown(p));
    for (auto it = p.begin(); it != p.end(); ++it) {
      if (!it->is_string() && !IsWholeNumberIn(*it, INT32_MIN, INT32_MAX))
        Fail("prefs." + it.key(), "expected a 32-bit integer or a string, got " + Shown(*it));
      // The value stays JSON because the runner picks SetString or SetInt by its type. The 32-bit
      // check above is what lets it read the number as an int: 2147483648 is refused.
      s.prefs.emplace_back(it.key(), *it);
    }
  }
}

HttpAnswer ReadAnswer(const json& a, const std::string& w) {
  Keys(a, w, {"path", "status", "body", "body_base64", "delay"}, {"path"});
  HttpAnswer out;
  out.path = String(a["path"], w + ".path");
  if (out.path.empty() || out.path[0] != '/') Fail(w + ".path", "a path starts with \"/\"");
  if (a.contains("status"))
    out.status = static_cast<int>(WholeNumber(a["status"], w + ".status", 100, 599));
  // Without this check the decoded "body_base64" would silently replace "body", as it is read
  // second.
  if (a.contains("body") && a.contains("body_base64"))
    Fail(w, "give \"body\" or \"body_base64\", not both");
  if (a.contains("body")) out.body = String(a["body"], w + ".body");
  if (a.contains("body_base64")) {
    auto b = DecodeBase64(String(a["body_base64"], w + ".body_base64"));
    if (!b) Fail(w + ".body_base64", "not base64");
    out.body = *b;
  }
  if (a.contains("delay")) out.delay = Number(a["delay"], w + ".delay");
  if (out.delay > kMaxDuration) Fail(w + ".delay", "expected at most a run's longest duration");
  return out;
}

void ReadServices(const json& j, Scenario& s) {
  if (j.contains("http")) {
    // Set even for an empty list, so "http": [] still starts the server, which then answers 404 to
    // every path.
    s.hasHttp = true;
    const json& h = j["http"];
    if (!h.is_array()) Fail("http", "expected a list of answers, got " + Shown(h));
    for (size_t i = 0; i < h.size(); ++i)
      s.http.push_back(ReadAnswer(h[i], "http[" + std::to_string(i) + "]"));
  }
  if (j.contains("offline")) s.offline = Bool(j["offline"], "offline");
  if (j.contains("sdk")) {
    if (!j["sdk"].is_object())
      Fail("sdk", "expected an object of settings, got " + Shown(j["sdk"]));
    // May still hold "${http}"; the runner expands it before it hands the settings to
    // sdk::Configure, which judges their contents.
    s.sdk = j["sdk"];
  }
}

void ReadSets(const json& j, Scenario& s) {
  if (!j.contains("set")) return;
  const json& l = j["set"];
  if (!l.is_array())
    Fail("set", "expected a list of {object, component, field, value}, got " + Shown(l));
  for (size_t i = 0; i < l.size(); ++i) {
    std::string w = "set[" + std::to_string(i) + "]";
    // The presence of "static" alone picks the form. An entry with both "static" and "object"
    // therefore fails on the unknown key "object", and an entry that is no object falls through to
    // the Keys call below, which reports it.
    if (l[i].is_object() && l[i].contains("static")) {
      // A static of a game class, as the state line shows it.
      Keys(l[i], w, {"static", "field", "value"}, {"static", "field", "value"});
      FieldSet f;
      f.staticClass = String(l[i]["static"], w + ".static");
      f.field = String(l[i]["field"], w + ".field");
      f.value = l[i]["value"];
      s.sets.push_back(std::move(f));
      continue;
    }
    Keys(l[i], w, {"object", "component", "field", "value"},
         {"object", "component", "field", "value"});
    // The braces fill FieldSet by position, so changing the order of its members would put these
    // strings in the wrong places without a compile error.
    s.sets.push_back({String(l[i]["object"], w + ".object"),
                      String(l[i]["component"], w + ".component"),
                      String(l[i]["field"], w + ".field"), l[i]["value"], ""});
  }
}

Step ReadStep(const json& st, size_t i) {
  std::string w = "steps[" + std::to_string(i) + "]";
  if (!st.is_object()) Fail(w, "expected {\"at\": seconds, verb: ...}, got " + Shown(st));
  if (!st.contains("at")) Fail(w, "missing \"at\"");
  Step step;
  step.index = i;
  step.at = Number(st["at"], w + ".at");
  // The time is not compared with the scenario's duration; a step due after the last frame is
  // simply not played.
  if (step.at > kMaxDuration) Fail(w + ".at", "expected at most a run's longest duration");
  for (auto it = st.begin(); it != st.end(); ++it) {
    if (it.key() == "at") continue;
    if (!kVerbs.count(it.key())) Fail(w, "unknown verb \"" + it.key() + "\"");
    // step.verb doubles as the mark that a verb was found: a second key besides "at" fails here,
    // and none at all fails after the loop.
    if (!step.verb.empty())
      Fail(w, "one verb per step, got \"" + step.verb + "\" and \"" + it.key() + "\"");
    step.verb = it.key();
    step.arg = *it;
  }
  if (step.verb.empty()) Fail(w, "no verb");
  CheckVerb(step.verb, step.arg, w + "." + step.verb);
  return step;
}

void ReadSteps(const json& j, Scenario& s) {
  if (!j.contains("steps")) return;
  const json& l = j["steps"];
  if (!l.is_array()) Fail("steps", "expected a list, got " + Shown(l));
  for (size_t i = 0; i < l.size(); ++i) s.steps.push_back(ReadStep(l[i], i));
  // The runner walks the steps with one index and stops at the first that is not yet due, so they
  // must be in time order. The stable sort keeps file order for equal times: a press and a release
  // both at 1.0 stay in the order written.
  std::stable_sort(s.steps.begin(), s.steps.end(),
                   [](const Step& a, const Step& b) { return a.at < b.at; });
}

}  // namespace

Scenario ParseScenario(const json& j, const std::string& path, const std::string& dir) {
  Scenario s;
  s.path = path;
  s.dir = dir;
  // No key is required, so {} is a valid scenario made of defaults.
  Keys(j, "scenario",
       {"scene", "data", "frame", "duration", "seed", "persistent", "files", "progress", "prefs",
        "http", "offline", "set", "sdk", "steps", "screen"},
       {});
  if (j.contains("scene")) s.scene = String(j["scene"], "scene");
  if (j.contains("data")) s.data = Resolve(dir, String(j["data"], "data"));
  if (j.contains("persistent")) s.persistent = Resolve(dir, String(j["persistent"], "persistent"));
  ReadTiming(j, s);
  ReadPresets(j, s);
  ReadServices(j, s);
  ReadSets(j, s);
  ReadSteps(j, s);
  return s;
}

Scenario LoadScenario(const std::string& path) {
  std::string text, why;
  if (!engine::storage::ReadWholeFile(path, &text, kMaxScenarioBytes, &why))
    throw ScenarioError(why);  // the system's reason: missing, no permission, a folder...
  json j;
  if (!engine::jsonrec::Parse(text, &j, &why)) throw ScenarioError(why);
  // Empty for a bare file name such as "a.json"; Resolve then leaves relative paths as they are,
  // relative to the working folder.
  std::string dir = fs::path(path).parent_path().string();
  return ParseScenario(j, path, dir);
}

// Changes `j` in place and recurses through lists and objects at any depth. Object keys, numbers
// and other plain values stay untouched.
void ExpandHttp(json& j, const std::string& base) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    const std::string token = "${http}";
    // The search goes on behind the inserted text, so the replacement itself is never scanned and
    // several tokens in one string are all expanded.
    for (size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + base.size()))
      s.replace(at, token.size(), base);
    j = s;
  } else if (j.is_structured()) {
    for (auto& v : j) ExpandHttp(v, base);
  }
}

}  // namespace app
