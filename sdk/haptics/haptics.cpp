/*
 * Turns each played pattern into a trace line under its text name, with the settings deciding only
 * whether the line is marked as not played.
 */
#include "sdk/haptics/haptics.h"

#include "engine/core/trace.h"
#include "sdk/common/settings.h"

namespace sdk::haptics {

namespace {
Haptics* g_installed = nullptr;
}

const char* PatternName(Pattern p) {
  // Same order as Pattern: HeavyImpact has value 6 and gives "heavy".
  constexpr const char* names[] = {"selection", "success", "warning", "failure",
                                   "light",     "medium",  "heavy"};
  return names[static_cast<int>(p)];
}

HapticsSettings HapticsSettings::FromJson(const nlohmann::json& j, const std::string& path) {
  HapticsSettings s;
  settings::CheckObject(j, path, {"supported"});
  if (j.contains("supported")) s.supported = settings::Bool(j["supported"], path + ".supported");
  return s;
}

void SimulatedHaptics::Play(Pattern pattern) {
  nlohmann::json f = {{"pattern", PatternName(pattern)}};
  // The field is left out when haptics are supported, so its absence means the pattern played.
  if (!settings_.supported) f["played"] = false;
  engine::Trace::Emit("haptic", std::move(f));
}

SimulatedHaptics& Simulated() {
  static SimulatedHaptics s;
  return s;
}
Haptics& Get() { return g_installed ? *g_installed : Simulated(); }
void Install(Haptics* impl) { g_installed = impl; }

}  // namespace sdk::haptics
