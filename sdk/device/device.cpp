#include "sdk/device/device.h"

#include "engine/core/log.h"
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
}  // namespace

DeviceSettings DeviceSettings::FromJson(const nlohmann::json& j, const std::string& path) {
  DeviceSettings s;
  settings::CheckObject(j, path, {"reachability"});
  if (j.contains("reachability"))
    s.reachability = ReadReachability(j["reachability"], path + ".reachability");
  return s;
}

void SimulatedDevice::Configure(const DeviceSettings& s) { reachability_ = s.reachability; }

bool SimulatedDevice::Fire(const nlohmann::json& event) {
  try {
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

SimulatedDevice& Simulated() {
  static SimulatedDevice s;
  return s;
}
Device& Get() { return g_installed ? *g_installed : Simulated(); }
void Install(Device* impl) { g_installed = impl; }

}  // namespace sdk::device
