// A pointer arrow that keeps turning to look at the level's object tagged "Target".
#pragma once

#include "engine/core/engine.h"

class ArrowLookAt : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> MyDestination;
  engine::Ref<engine::GameObject> lookatObj;  // the target looked at

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void PickTarget();
};
