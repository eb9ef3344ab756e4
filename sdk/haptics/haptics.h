// The haptics library: seven patterns and a support query. Each pattern played is a `haptic`
// trace line; on a device without support the call does nothing (traced with "played": false).
#pragma once

#include <nlohmann/json.hpp>

namespace sdk::haptics {

enum class Pattern { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

const char* PatternName(Pattern p);  // "selection", ..., "light", "medium", "heavy"

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual bool IsSupported() = 0;
  virtual void Play(Pattern pattern) = 0;
};

struct HapticsSettings {
  bool supported = true;
  static HapticsSettings FromJson(const nlohmann::json& j, const std::string& path = "sdk.haptics");
};

class SimulatedHaptics final : public Haptics {
 public:
  void Configure(const HapticsSettings& s) { settings_ = s; }
  void Configure(const nlohmann::json& j) { Configure(HapticsSettings::FromJson(j)); }
  void Reset() { settings_ = {}; }
  bool IsSupported() override { return settings_.supported; }
  void Play(Pattern pattern) override;

 private:
  HapticsSettings settings_;
};

Haptics& Get();
SimulatedHaptics& Simulated();
void Install(Haptics* impl);  // nullptr: back to the simulated one

}  // namespace sdk::haptics
