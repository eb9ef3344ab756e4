// The one-time install-count report to the maker's tracking server. Nothing in the game starts
// it; a scene may bind `Initialize`.
#pragma once

#include <string>

#include "engine/core/engine.h"

class TrackInstallsHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<TrackInstallsHandler> Instance;  // set at creation

  std::string TrackServer;  // scene value: base address of the tracking server
  bool isInitialized = false;

  // Once per installation: GET TrackServer + "/gamedownload/installcount.php?gamesid=" + the
  // package id; a 2xx answer stores "CountIncreasedOnInstall" = "Increased". Any other outcome
  // is tried again at the next run.
  engine::Routine Initialize();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
};
