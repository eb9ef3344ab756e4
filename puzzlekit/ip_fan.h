// A fan: while switched on its blades spin at 850 degrees a second and its air stream (a force
// zone) pushes; switched off the stream stops at once and the blades spin down at 300 degrees a
// second per second.
#pragma once

#include "engine/core/engine.h"
#include "puzzlekit/checkpoints.h"

class IPForceTrigger;

class IPFan : public IPSwitchableObject {
 public:
  engine::Ref<engine::GameObject> blades;
  engine::Ref<IPForceTrigger> forceTrigger;

  float BladeSpeed() const { return bladeSpeed; }

  void Start() override;
  void SaveCheckpointState() override;
  void RestoreCheckpointState() override;
  void Update() override;
  // Scene data: "activated", "blades", "forceTrigger"; by name: the switch operations.
  void Reflect(engine::Reflector& r) override;

 private:
  float bladeSpeed = 0;       // degrees per second
  float bladeSlowSpeed = 300;  // degrees per second per second
};
