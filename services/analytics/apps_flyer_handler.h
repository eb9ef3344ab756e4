// The install-attribution SDK's wrapper: starts the SDK with the developer key (a scene value,
// never logged) and the app's package id, and sends named events with text parameters.
#pragma once

#include <map>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/secret_text.h"

class AppsFlyerHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<AppsFlyerHandler> Instance;  // set at creation

  engine::SecretText AppFlyersID;  // scene value: the SDK's developer key (never logged or shown)

  // An event of that name with the parameters {name: "Pelmora"}.
  static void LogEvent(const std::string& name);
  // An event of that name with the given parameters.
  static void trackEvent(const std::string& name, const std::map<std::string, std::string>& values);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
};
