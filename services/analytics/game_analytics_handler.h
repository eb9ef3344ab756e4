// The analytics SDK's wrapper: starts the SDK with the game's keys (scene values, never logged)
// and sends design events and level progression events.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/secret_text.h"
#include "sdk/analytics/analytics.h"

class GameAnalytics_Handler_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<GameAnalytics_Handler_Pelmora> Instance;  // set at creation

  engine::SecretText gameKey;    // scene value; never logged or shown
  engine::SecretText secretKey;  // scene value; never logged or shown

  // A design event of that name, without a value or with the level as its value.
  static void TrackCustomEvent(const std::string& name);
  static void TrackCustomEvent(const std::string& name, int level);
  // A progression event with `name` as its first progression level.
  void progressionEvent(sdk::analytics::ProgressionStatus status, const std::string& name);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
};
