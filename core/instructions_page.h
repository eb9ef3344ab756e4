// The tutorial page: its pointing hand swings sideways for as long as the page is shown.
#pragma once

#include "engine/core/engine.h"

class InstructionsPage : public engine::Behaviour {
 public:
  static inline engine::Ref<InstructionsPage> Instance;  // set when the page starts

  engine::Ref<engine::GameObject> Hand;  // the pointing hand

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnEnable() override;
};
