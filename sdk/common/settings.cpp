/*
 * Checks and converts single JSON values, throwing a SettingsError that carries the key's path
 * when one does not fit. The readers build on each other: ReadTiming uses Number and ThreadOf,
 * ThreadOf uses OneOf, and type mismatches end in Fail.
 */
#include "sdk/common/settings.h"

namespace sdk::settings {

void Fail(const std::string& path, const std::string& want, const json& got) {
  throw SettingsError(path + ": expected " + want + ", got " + got.dump());
}

void CheckObject(const json& j, const std::string& path,
                 std::initializer_list<const char*> allowed) {
  if (!j.is_object()) Fail(path, "an object", j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) throw SettingsError(path + "." + it.key() + ": unknown setting");
  }
}

double Number(const json& j, const std::string& path) {
  // The type is tested first because get<double>() on a non-number would throw the JSON library's
  // own error, which handlers of SettingsError do not catch.
  if (!j.is_number() || j.get<double>() < 0) Fail(path, "a number of 0 or more", j);
  return j.get<double>();
}

bool Bool(const json& j, const std::string& path) {
  if (!j.is_boolean()) Fail(path, "true or false", j);
  return j.get<bool>();
}

std::string String(const json& j, const std::string& path) {
  if (!j.is_string()) Fail(path, "a text", j);
  return j.get<std::string>();
}

std::string OneOf(const json& j, const std::string& path,
                  std::initializer_list<const char*> names) {
  std::string want;
  for (const char* n : names) {
    if (j.is_string() && j.get<std::string>() == n) return n;
    // Collects the choices for the error text, such as "main", "worker".
    want += (want.empty() ? "" : ", ") + std::string("\"") + n + "\"";
  }
  Fail(path, "one of " + want, j);
}

Thread ThreadOf(const json& j, const std::string& path) {
  return OneOf(j, path, {"main", "worker"}) == "main" ? Thread::Main : Thread::Worker;
}

void ReadTiming(const json& obj, const std::string& path, Timing& t) {
  // Absent keys leave t as the caller set it, so defaults survive.
  if (obj.contains("latency")) t.latency = Number(obj["latency"], path + ".latency");
  if (obj.contains("thread")) t.thread = ThreadOf(obj["thread"], path + ".thread");
}

}  // namespace sdk::settings
