// The rate prompt: offered after listed levels until the player has rated the game. For now it
// reports the offers to the trace; the prompt itself comes with the services.
#pragma once

#include "engine/core/engine.h"

class RatePopHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<RatePopHandler> Instance;  // set at creation

  // Offers the rate page after the level `levelNumber`.
  void ShowRatePopUp(int levelNumber);

  void Awake() override;
};
