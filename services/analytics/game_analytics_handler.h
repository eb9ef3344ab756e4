// The analytics SDK's wrapper: progression events (start, complete, fail) of a level. For now
// each event is reported to the trace; the SDK calls come later.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "sdk/analytics/analytics.h"

class GameAnalytics_Handler_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<GameAnalytics_Handler_Pelmora> Instance;  // set at creation

  // A progression event with `name` as its first progression level.
  void progressionEvent(sdk::analytics::ProgressionStatus status, const std::string& name);

  void Awake() override;
};
