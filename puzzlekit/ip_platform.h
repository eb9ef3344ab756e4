// What the kit's moving and turning platforms (`IPMover`, `IPRotator`) share: they pause with
// their routine "WaitForDelay", which a checkpoint restore stops before the switchable restore
// and starts again when the restored state is pausing; and while `attachPlayer` is set the kit
// ball that touches them rides on them, while any body whose contact ends loses its parent.
#pragma once

#include "engine/core/engine.h"
#include "puzzlekit/checkpoints.h"

class IPPlatform : public IPSwitchableObject {
 public:
  bool attachPlayer = false;
  bool delayed = true;  // the platform is pausing

  void SaveCheckpointState() override;
  void RestoreCheckpointState() override;
  void OnCollisionEnter(const engine::Collision& c) override;
  void OnCollisionExit(const engine::Collision& c) override;

  // Scene data: "activated", "attachPlayer"; by name: the switch operations.
  void Reflect(engine::Reflector& r) override;

 protected:
  // The platform's own part of the checkpoint state, after the switchable save and restore
  // (which also copy `attachPlayer` and `delayed` to and from their saved copies; whether a
  // restore takes `savedDelayed` back is the platform's own choice).
  virtual void SaveMovement() = 0;
  virtual void RestoreMovement() = 0;

  bool savedAttachPlayer = false;
  bool savedDelayed = false;
};
