#include "services/analytics/game_analytics_handler.h"

REGISTER_COMPONENT(GameAnalytics_Handler_Pelmora);

namespace {
const char* StatusName(sdk::analytics::ProgressionStatus s) {
  switch (s) {
    case sdk::analytics::ProgressionStatus::Start:
      return "Start";
    case sdk::analytics::ProgressionStatus::Complete:
      return "Complete";
    case sdk::analytics::ProgressionStatus::Fail:
      return "Fail";
    default:
      return "Undefined";
  }
}
}  // namespace

void GameAnalytics_Handler_Pelmora::Awake() { Instance.Reset(this); }

void GameAnalytics_Handler_Pelmora::progressionEvent(sdk::analytics::ProgressionStatus status,
                                                     const std::string& name) {
  engine::Trace::Emit("analytics",
                      {{"kind", "progression"}, {"status", StatusName(status)}, {"name", name}});
}
