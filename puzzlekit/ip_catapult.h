// A catapult pad: the kit ball entering its trigger is thrown along the pad's up and forward
// axes while the pad swings 45 degrees about its local x axis and back, in 0.125 s each way.
// The ball entering again during a swing is ignored.
#pragma once

#include "engine/core/engine.h"
#include "puzzlekit/checkpoints.h"

class IPCatapult : public IPSwitchableObject {
 public:
  float upForce = 10;
  float forwardForce = 10;

  bool Launching() const { return launching; }

  void Start() override;
  void SaveCheckpointState() override;
  void RestoreCheckpointState() override;
  void OnTriggerEnter(engine::Collider* other) override;
  engine::Routine LaunchCatapult();

  // Scene data: "activated", "upForce", "forwardForce"; by name: the switch operations and the
  // routine "LaunchCatapult".
  void Reflect(engine::Reflector& r) override;

 private:
  bool launching = false;
  float savedUpForce = 0;
  float savedForwardForce = 0;
};
