// A platform that rocks when the kit ball lands on it and drops `fallDelay` seconds later; it
// stops where it falls below the scene's floor height. Its body is kinematic while it stands;
// a restore stands it up again.
#pragma once

#include "engine/core/engine.h"
#include "puzzlekit/checkpoints.h"

namespace engine {
class Rigidbody;
}

class IPCollapser : public IPSwitchableObject {
 public:
  float fallDelay = 1;
  float rockAngle = 5;  // degrees
  float rockTime = 0.1f;

  bool Falling() const { return falling; }

  void Start() override;
  void SaveCheckpointState() override;
  void RestoreCheckpointState() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& c) override;
  engine::Routine Collapse();

  // Scene data: "activated", "fallDelay", "rockAngle", "rockTime"; by name: the switch
  // operations and the routine "Collapse".
  void Reflect(engine::Reflector& r) override;

 private:
  engine::Rigidbody& Body() const;

  float savedFallDelay = 0;
  float savedRockAngle = 0;
  float savedRockTime = 0;
  bool falling = false;
};
