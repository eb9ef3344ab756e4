// The services' door to the social network: starts its SDK when the hub hands over to the next
// scene, and sends the analytics facade's app events. (Sign-in, sharing and the profile requests
// are not here yet.)
#pragma once

#include <string>

#include "engine/core/engine.h"

class FacebookHandler_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<FacebookHandler_Pelmora> Instance;  // the last one created

  bool isInitialized = false;  // the SDK is started and the app activation sent

  // Starts the SDK if needed and activates the app.
  void Initialize();
  // An app event with the value 1: without parameters, or with {name: level}. Sent only while
  // the SDK reports itself initialised (the component need not exist).
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, int level);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
};
