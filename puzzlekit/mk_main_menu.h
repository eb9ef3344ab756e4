// The kit's menu scene: its camera circles a point, and its buttons start a new run, continue
// the run at the level reached, or quit.
#pragma once

#include "engine/core/engine.h"

class MKMainMenu : public engine::Behaviour {
 public:
  engine::Vector3 center;
  float distance = 10;
  float height = 5;
  float speed = 0.2f;

  void OnQuitButton();
  void OnNewGameButton();
  void OnContinueButton();

  void Start() override;
  void Update() override;
  // Scene data: "center", "distance", "height", "speed"; by name: the three buttons.
  void Reflect(engine::Reflector& r) override;

 private:
  float hAngle = 0;  // radians
  engine::Ref<engine::GameObject> quitButton, continueButton;
};
