#include "app/scenario.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/base64.h"
#include "engine/input/input.h"
#include "engine/scene/assets.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string Shown(const json& j) {
  std::string s = j.dump();
  return s.size() > 60 ? s.substr(0, 60) + "..." : s;
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw ScenarioError(where + ": " + what);
}

double Number(const json& j, const std::string& where, double min = 0) {
  if (!j.is_number()) Fail(where, "expected a number, got " + Shown(j));
  double v = j.get<double>();
  if (!std::isfinite(v) || v < min)
    Fail(where, "expected a number of at least " + Shown(min) + ", got " + Shown(j));
  return v;
}

std::string String(const json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, "expected a string, got " + Shown(j));
  return j.get<std::string>();
}

bool Bool(const json& j, const std::string& where) {
  if (!j.is_boolean()) Fail(where, "expected true or false, got " + Shown(j));
  return j.get<bool>();
}

void True(const json& j, const std::string& where) {
  if (!j.is_boolean() || !j.get<bool>()) Fail(where, "expected true, got " + Shown(j));
}

void Numbers(const json& j, size_t n, const std::string& where) {
  if (!j.is_array() || j.size() != n)
    Fail(where, "expected a list of " + std::to_string(n) + " numbers, got " + Shown(j));
  for (const json& v : j)
    if (!v.is_number() || !std::isfinite(v.get<double>()))
      Fail(where, "expected a list of " + std::to_string(n) + " numbers, got " + Shown(j));
}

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

std::string Resolve(const std::string& dir, const std::string& p) {
  fs::path path(p);
  if (path.is_relative() && !dir.empty()) path = fs::path(dir) / path;
  return path.lexically_normal().string();
}

// A name inside the persistent folder: relative, no "..", no backslash.
bool SafeFileName(const std::string& name) {
  if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    return false;
  fs::path p(name);
  if (!p.is_relative()) return false;
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

const std::set<std::string> kVerbs = {"press", "move",  "release", "click",         "key",
                                      "focus", "pause", "quit",    "call",          "sdk",
                                      "place", "probe", "state",   "accelerometer", "axis"};

void CheckVerb(const std::string& verb, const json& a, const std::string& w) {
  if (verb == "press" || verb == "move") {
    Numbers(a, 2, w);
  } else if (verb == "release" || verb == "quit" || verb == "state") {
    True(a, w);
  } else if (verb == "click") {
    if (String(a, w).empty()) Fail(w, "expected an object selector");
  } else if (verb == "key") {
    std::string name = String(a, w);
    if (engine::Input::KeyFromName(name) == engine::KeyCode::None)
      Fail(w, "unknown key name \"" + name + "\"");
  } else if (verb == "focus" || verb == "pause") {
    Bool(a, w);
  } else if (verb == "call") {
    Keys(a, w, {"object", "component", "method", "arg"}, {"object", "method"});
    String(a["object"], w + ".object");
    if (a.contains("component")) String(a["component"], w + ".component");
    String(a["method"], w + ".method");
    if (a.contains("arg") && !a["arg"].is_primitive())
      Fail(w + ".arg", "expected a number, a string, true or false, got " + Shown(a["arg"]));
  } else if (verb == "sdk") {
    if (!a.is_object()) Fail(w, "expected an object, got " + Shown(a));
  } else if (verb == "place") {
    Keys(a, w, {"object", "to"}, {"object", "to"});
    String(a["object"], w + ".object");
    if (!a["to"].is_string()) Numbers(a["to"], 3, w + ".to");
  } else if (verb == "probe") {
    if (!a.is_array()) Fail(w, "expected a list of object selectors, got " + Shown(a));
    for (size_t i = 0; i < a.size(); ++i) String(a[i], w + "[" + std::to_string(i) + "]");
  } else if (verb == "accelerometer") {
    Numbers(a, 3, w);
  } else if (verb == "axis") {
    if (!a.is_object() || a.empty())
      Fail(w, "expected {\"Axis name\": value, ...}, got " + Shown(a));
    for (auto it = a.begin(); it != a.end(); ++it) Number(*it, w + "." + it.key(), -INFINITY);
  }
}

}  // namespace

std::string Step::Where() const {
  std::ostringstream s;
  s << "steps[" << index << "] (at " << at << " s, " << verb << ")";
  return s.str();
}

Scenario ParseScenario(const json& j, const std::string& path, const std::string& dir) {
  Scenario s;
  s.path = path;
  s.dir = dir;
  Keys(j, "scenario",
       {"scene", "data", "frame", "duration", "seed", "persistent", "files", "progress", "prefs",
        "http", "offline", "set", "sdk", "steps", "screen"},
       {});
  if (j.contains("scene")) s.scene = String(j["scene"], "scene");
  if (j.contains("data")) s.data = Resolve(dir, String(j["data"], "data"));
  if (j.contains("persistent")) s.persistent = Resolve(dir, String(j["persistent"], "persistent"));
  if (j.contains("frame")) {
    s.frame = Number(j["frame"], "frame");
    if (s.frame < 1e-4 || s.frame > 1)
      Fail("frame", "expected seconds from 0.0001 to 1, got " + Shown(j["frame"]));
  }
  if (j.contains("duration")) s.duration = Number(j["duration"], "duration");
  if (j.contains("seed")) {
    const json& v = j["seed"];
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 0xFFFFFFFFLL)
      Fail("seed", "expected a whole number from 0 to 4294967295, got " + Shown(v));
    s.seed = static_cast<uint32_t>(v.get<long long>());
  }
  if (j.contains("screen")) {
    const json& v = j["screen"];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        v[0].get<long long>() < 1 || v[1].get<long long>() < 1 || v[0].get<long long>() > 100000 ||
        v[1].get<long long>() > 100000)
      Fail("screen", "expected [width, height] in whole pixels, got " + Shown(v));
    s.screenWidth = v[0].get<int>();
    s.screenHeight = v[1].get<int>();
  }
  if (j.contains("files")) {
    const json& f = j["files"];
    if (!f.is_object()) Fail("files", "expected {\"name\": \"base64\"}, got " + Shown(f));
    for (auto it = f.begin(); it != f.end(); ++it) {
      std::string w = "files." + it.key();
      if (!SafeFileName(it.key())) Fail(w, "a file name is relative, without \".\" or \"..\"");
      auto bytes = DecodeBase64(String(*it, w));
      if (!bytes) Fail(w, "not base64");
      s.files.emplace_back(it.key(), *bytes);
    }
  }
  if (j.contains("progress")) {
    if (!j["progress"].is_object())
      Fail("progress", "expected an object of fields, got " + Shown(j["progress"]));
    s.progress = j["progress"];
  }
  if (j.contains("prefs")) {
    const json& p = j["prefs"];
    if (!p.is_object()) Fail("prefs", "expected {\"key\": int or string}, got " + Shown(p));
    for (auto it = p.begin(); it != p.end(); ++it) {
      bool isInt = it->is_number_integer() && it->get<long long>() >= INT32_MIN &&
                   it->get<long long>() <= INT32_MAX;
      if (!isInt && !it->is_string())
        Fail("prefs." + it.key(), "expected a 32-bit integer or a string, got " + Shown(*it));
      s.prefs.emplace_back(it.key(), *it);
    }
  }
  if (j.contains("http")) {
    s.hasHttp = true;
    const json& h = j["http"];
    if (!h.is_array()) Fail("http", "expected a list of answers, got " + Shown(h));
    for (size_t i = 0; i < h.size(); ++i) {
      std::string w = "http[" + std::to_string(i) + "]";
      Keys(h[i], w, {"path", "status", "body", "body_base64", "delay"}, {"path"});
      HttpAnswer a;
      a.path = String(h[i]["path"], w + ".path");
      if (a.path.empty() || a.path[0] != '/') Fail(w + ".path", "a path starts with \"/\"");
      if (h[i].contains("status")) {
        const json& st = h[i]["status"];
        if (!st.is_number_integer() || st.get<int>() < 100 || st.get<int>() > 599)
          Fail(w + ".status", "expected an HTTP status from 100 to 599, got " + Shown(st));
        a.status = st.get<int>();
      }
      if (h[i].contains("body") && h[i].contains("body_base64"))
        Fail(w, "give \"body\" or \"body_base64\", not both");
      if (h[i].contains("body")) a.body = String(h[i]["body"], w + ".body");
      if (h[i].contains("body_base64")) {
        auto b = DecodeBase64(String(h[i]["body_base64"], w + ".body_base64"));
        if (!b) Fail(w + ".body_base64", "not base64");
        a.body = *b;
      }
      if (h[i].contains("delay")) a.delay = Number(h[i]["delay"], w + ".delay");
      s.http.push_back(std::move(a));
    }
  }
  if (j.contains("offline")) s.offline = Bool(j["offline"], "offline");
  if (j.contains("set")) {
    const json& l = j["set"];
    if (!l.is_array())
      Fail("set", "expected a list of {object, component, field, value}, got " + Shown(l));
    for (size_t i = 0; i < l.size(); ++i) {
      std::string w = "set[" + std::to_string(i) + "]";
      Keys(l[i], w, {"object", "component", "field", "value"},
           {"object", "component", "field", "value"});
      s.sets.push_back({String(l[i]["object"], w + ".object"),
                        String(l[i]["component"], w + ".component"),
                        String(l[i]["field"], w + ".field"), l[i]["value"]});
    }
  }
  if (j.contains("sdk")) {
    if (!j["sdk"].is_object())
      Fail("sdk", "expected an object of settings, got " + Shown(j["sdk"]));
    s.sdk = j["sdk"];
  }
  if (j.contains("steps")) {
    const json& l = j["steps"];
    if (!l.is_array()) Fail("steps", "expected a list, got " + Shown(l));
    for (size_t i = 0; i < l.size(); ++i) {
      std::string w = "steps[" + std::to_string(i) + "]";
      const json& st = l[i];
      if (!st.is_object()) Fail(w, "expected {\"at\": seconds, verb: ...}, got " + Shown(st));
      if (!st.contains("at")) Fail(w, "missing \"at\"");
      Step step;
      step.index = i;
      step.at = Number(st["at"], w + ".at");
      for (auto it = st.begin(); it != st.end(); ++it) {
        if (it.key() == "at") continue;
        if (!kVerbs.count(it.key())) Fail(w, "unknown verb \"" + it.key() + "\"");
        if (!step.verb.empty())
          Fail(w, "one verb per step, got \"" + step.verb + "\" and \"" + it.key() + "\"");
        step.verb = it.key();
        step.arg = *it;
      }
      if (step.verb.empty()) Fail(w, "no verb");
      CheckVerb(step.verb, step.arg, w + "." + step.verb);
      s.steps.push_back(std::move(step));
    }
    std::stable_sort(s.steps.begin(), s.steps.end(),
                     [](const Step& a, const Step& b) { return a.at < b.at; });
  }
  return s;
}

Scenario LoadScenario(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScenarioError("cannot read the scenario file");
  std::stringstream buf;
  buf << in.rdbuf();
  json j;
  try {
    j = json::parse(buf.str());
  } catch (const json::parse_error& e) {
    throw ScenarioError(std::string("malformed JSON: ") + e.what());
  }
  std::string dir = fs::path(path).parent_path().string();
  return ParseScenario(j, path, dir);
}

void ExpandHttp(json& j, const std::string& base) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    const std::string token = "${http}";
    for (size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + base.size()))
      s.replace(at, token.size(), base);
    j = s;
  } else if (j.is_structured()) {
    for (auto& v : j) ExpandHttp(v, base);
  }
}

}  // namespace app
