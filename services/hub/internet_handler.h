// The connectivity probe: one GET of a public page; online when it answers without an error
// before `timeOut` seconds of game time have passed, offline otherwise (the request is then
// dropped).
#pragma once

#include <functional>
#include <string>

#include "engine/core/engine.h"

class InternetHandler : public engine::Behaviour {
 public:
  static constexpr float kDefaultTimeOut = 10;

  static inline engine::Ref<InternetHandler> Instance;  // set at creation

  std::string probeURL;  // scene value: the public page asked
  float timeOut = kDefaultTimeOut;  // scene value, seconds of game time
  float timer = 0;                  // seconds waited so far (never reset)
  bool failed = false;              // the probe timed out

  // The probe, as a routine (the hub runs it on its own object): answers `callback` once with
  // true (online) or false.
  engine::Routine CheckInternetConnection(std::function<void(bool)> callback);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
};
