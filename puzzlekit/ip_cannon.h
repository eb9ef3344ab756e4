// A cannon that fires a projectile from its muzzle every `fireInterval` seconds, the first one
// `fireDelay` seconds after it is first on with the kit unlocked. Each shot flashes the muzzle
// light (range 10, dying away) and leaves a puff of smoke. A restore sends it back to its first
// delay.
#pragma once

#include "engine/core/engine.h"
#include "puzzlekit/checkpoints.h"

namespace engine {
class Light;
class ParticleSystem;
}

class IPCannon : public IPSwitchableObject {
 public:
  engine::Ref<engine::GameObject> cannonball;  // template with a rigid body
  engine::Ref<engine::GameObject> smokeHolder;  // the muzzle, with a light
  engine::Ref<engine::ParticleSystem> smoke;    // template
  float fireDelay = 1;
  float fireInterval = 2;
  float force = 20;

  void Start() override;
  void SaveCheckpointState() override;
  void RestoreCheckpointState() override;
  void Update() override;
  engine::Routine WaitForFireDelay();
  engine::Routine Fire();

  // Scene data: "activated", "cannonball", "smokeHolder", "smoke", "fireDelay", "fireInterval",
  // "force"; by name: the switch operations and the routines "WaitForFireDelay", "Fire".
  void Reflect(engine::Reflector& r) override;

 private:
  engine::Light* MuzzleLight() const;
  void SetMuzzleRange(float range);

  bool firing = true;
  bool delayPassed = false;
  float savedFireDelay = 0;
  float savedFireInterval = 0;
  float savedForce = 0;
};
