#include "sdk/sdk.h"

#include <functional>
#include <vector>

#include "engine/core/log.h"
#include "sdk/ads/simulated_ads.h"
#include "sdk/analytics/analytics.h"
#include "sdk/device/device.h"
#include "sdk/gameservices/simulated_gameservices.h"
#include "sdk/haptics/haptics.h"
#include "sdk/native/simulated_plugin.h"
#include "sdk/social/simulated_social.h"

namespace sdk {

void Configure(const json& s) {
  settings::CheckObject(s, "sdk", {"ads", "social", "gameservices", "haptics", "native", "device"});
  // Read everything first, so that a bad value leaves every stand-in as it was.
  std::vector<std::function<void()>> apply;
  // Queues a closure instead of applying at once. The parsed settings are captured by value
  // because they end with this call, the target by reference because it outlives the loop.
  auto read = [&](const char* key, auto fromJson, auto& target) {
    if (!s.contains(key)) return;
    auto parsed = fromJson(s[key], std::string("sdk.") + key);
    apply.push_back([&target, parsed] { target.Configure(parsed); });
  };
  read("ads", ads::AdSettings::FromJson, ads::Simulated());
  read("social", social::SocialSettings::FromJson, social::Simulated());
  read("gameservices", gameservices::GameServicesSettings::FromJson, gameservices::Simulated());
  read("haptics", haptics::HapticsSettings::FromJson, haptics::Simulated());
  read("native", native::NativeSettings::FromJson, native::Simulated());
  read("device", device::DeviceSettings::FromJson, device::Simulated());
  // Reached only if no read threw: with good "ads" and bad "social", the queued ads change is
  // dropped unapplied.
  for (auto& a : apply) a();
}

bool Fire(const json& event) {
  if (!event.is_object() || event.size() != 1) {
    engine::Log::Error("sdk step: expected one kind with its event, got " + event.dump());
    return false;
  }
  // The size check above makes begin() valid here; an empty object has no first entry.
  const std::string& kind = event.begin().key();
  const json& e = event.begin().value();
  if (kind == "ads") return ads::Simulated().Fire(e);
  if (kind == "social") return social::Simulated().Fire(e);
  if (kind == "gameservices") return gameservices::Simulated().Fire(e);
  if (kind == "native") return native::Simulated().Fire(e);
  if (kind == "device") return device::Simulated().Fire(e);
  engine::Log::Error("sdk step: no stand-in \"" + kind + "\" takes events");
  return false;
}

void Reset() {
  Scheduler::Clear();
  ads::Simulated().Reset();
  social::Simulated().Reset();
  gameservices::Simulated().Reset();
  haptics::Simulated().Reset();
  native::Simulated().Reset();
  device::Simulated().Reset();
  // A null pointer takes out an installed implementation, so Get() for social falls back to the
  // simulated one.
  ads::Install(nullptr);
  social::Install(nullptr);
  gameservices::Install(nullptr);
  haptics::Install(nullptr);
  native::Install(nullptr);
  device::Install(nullptr);
  analytics::Install(nullptr);
  analytics::InstallAttribution(nullptr);
}

}  // namespace sdk
