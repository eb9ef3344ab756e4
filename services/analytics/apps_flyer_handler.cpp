#include "services/analytics/apps_flyer_handler.h"

#include "engine/app/application.h"
#include "sdk/analytics/analytics.h"

REGISTER_COMPONENT(AppsFlyerHandler);

void AppsFlyerHandler::Reflect(engine::Reflector& r) { r.f("AppFlyersID", AppFlyersID); }

void AppsFlyerHandler::Awake() { Instance.Reset(this); }

void AppsFlyerHandler::Start() {
  auto& attribution = sdk::analytics::GetAttribution();
  attribution.Init(AppFlyersID.value, engine::Application::identifier());
  attribution.Start();
}

void AppsFlyerHandler::LogEvent(const std::string& name) { trackEvent(name, {{name, "Pelmora"}}); }

void AppsFlyerHandler::trackEvent(const std::string& name,
                                  const std::map<std::string, std::string>& values) {
  sdk::analytics::GetAttribution().LogEvent(name, values);
}
