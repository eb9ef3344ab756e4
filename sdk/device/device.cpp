/*
 * Simulates the device's network state, clock and link opening. Settings and steps set the values,
 * and the getters read them directly: unlike the ad events, changes here take effect at once and
 * do not pass through the scheduler. Get prefers an installed implementation over the simulated
 * one.
 */
#include "sdk/device/device.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "sdk/common/settings.h"

namespace sdk::device {

namespace {
Device* g_installed = nullptr;

Reachability ReadReachability(const nlohmann::json& j, const std::string& path) {
  std::string v = settings::OneOf(j, path, {"none", "carrier", "local"});
  if (v == "none") return Reachability::NotReachable;
  if (v == "carrier") return Reachability::ViaCarrierDataNetwork;
  return Reachability::ViaLocalAreaNetwork;
}
// "YYYY-MM-DD hh:mm:ss" as seconds since 1970-01-01 00:00:00.
int64_t ReadClock(const nlohmann::json& j, const std::string& path) {
  std::string text = settings::String(j, path);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // Receives any character after the seconds. Trailing text makes sscanf return 7, so a count of
  // exactly 6 means the text ended there.
  char tail = 0;
  using namespace std::chrono;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) ==
          6 &&
      mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h < 24 && mi >= 0 && mi < 60 &&
      s >= 0 && s < 60) {
    year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // Rejects days the month does not have, such as 30 February, which pass the 1 to 31 check
    // above.
    if (ymd.ok()) {
      // Whole days times 86400 plus the time of day: "1970-01-02 01:00:05" gives 86400 + 3600 + 5
      // = 90005.
      return static_cast<int64_t>(sys_days(ymd).time_since_epoch().count()) * 86400 + h * 3600 +
             mi * 60 + s;
    }
  }
  settings::Fail(path, "a date and time \"YYYY-MM-DD hh:mm:ss\"", j);
}
}  // namespace

DeviceSettings DeviceSettings::FromJson(const nlohmann::json& j, const std::string& path) {
  DeviceSettings s;
  settings::CheckObject(j, path, {"reachability", "clock"});
  if (j.contains("reachability"))
    s.reachability = ReadReachability(j["reachability"], path + ".reachability");
  if (j.contains("clock")) s.clock = ReadClock(j["clock"], path + ".clock");
  return s;
}

void SimulatedDevice::Configure(const DeviceSettings& s) {
  reachability_ = s.reachability;
  clock_ = s.clock;
}

bool SimulatedDevice::Fire(const nlohmann::json& event) {
  try {
    // Steps may change reachability only; a clock key is refused as unknown. An empty object is
    // accepted and changes nothing.
    settings::CheckObject(event, "sdk.device", {"reachability"});
    if (event.contains("reachability"))
      reachability_ = ReadReachability(event["reachability"], "sdk.device.reachability");
    return true;
  } catch (const SettingsError& e) {
    engine::Log::Error(std::string("device event not fired: ") + e.what());
    return false;
  }
}

Reachability SimulatedDevice::GetReachability() { return reachability_; }

void SimulatedDevice::OpenURL(const std::string& url) {
  engine::Trace::Emit("url", {{"url", url}});
}

int64_t SimulatedDevice::LocalTime() {
  // The configured clock is the time at startup and real time is added in whole seconds: a clock
  // of 90005 after 12.7 seconds reads 90017.
  return clock_ + static_cast<int64_t>(std::floor(engine::Time::realtimeSinceStartup()));
}

SimulatedDevice& Simulated() {
  static SimulatedDevice s;
  return s;
}
Device& Get() { return g_installed ? *g_installed : Simulated(); }
// Borrowed, not owned: impl must stay alive while installed, and null returns to the simulated
// device.
void Install(Device* impl) { g_installed = impl; }

}  // namespace sdk::device
