// The crash-report component: present for the services kit's scenes; its events build their
// parameters and send nothing (no crash-report service is wired in).
#pragma once

#include <string>

#include "engine/core/engine.h"

class CrashlyticsHandler_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<CrashlyticsHandler_Pelmora> Instance;  // set at creation

  void TrackCustomEvent(const std::string& name);
  void TrackCustomEvent(const std::string& name, int level);

  void Awake() override;
};
