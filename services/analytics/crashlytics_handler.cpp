#include "services/analytics/crashlytics_handler.h"

#include <map>

REGISTER_COMPONENT(CrashlyticsHandler_Pelmora);

void CrashlyticsHandler_Pelmora::Awake() { Instance.Reset(this); }

void CrashlyticsHandler_Pelmora::TrackCustomEvent(const std::string& name) {
  [[maybe_unused]] std::map<std::string, std::string> parameters{{"name", name}};
}

void CrashlyticsHandler_Pelmora::TrackCustomEvent(const std::string& name, int level) {
  [[maybe_unused]] std::map<std::string, std::string> parameters{{name, std::to_string(level)}};
}
