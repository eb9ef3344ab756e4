#include "services/analytics/game_analytics_handler.h"

REGISTER_COMPONENT(GameAnalytics_Handler_Pelmora);

void GameAnalytics_Handler_Pelmora::Reflect(engine::Reflector& r) {
  r.f("gameKey", gameKey);
  r.f("secretKey", secretKey);
}

void GameAnalytics_Handler_Pelmora::Awake() { Instance.Reset(this); }

void GameAnalytics_Handler_Pelmora::Start() {
  sdk::analytics::Get().Initialize(gameKey.value, secretKey.value);
}

void GameAnalytics_Handler_Pelmora::TrackCustomEvent(const std::string& name) {
  sdk::analytics::Get().DesignEvent(name);
}

void GameAnalytics_Handler_Pelmora::TrackCustomEvent(const std::string& name, int level) {
  sdk::analytics::Get().DesignEvent(name, static_cast<float>(level));
}

void GameAnalytics_Handler_Pelmora::progressionEvent(sdk::analytics::ProgressionStatus status,
                                                     const std::string& name) {
  sdk::analytics::Get().ProgressionEvent(status, name);
}
