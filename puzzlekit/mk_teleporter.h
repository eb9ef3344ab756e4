// A teleporter pad: the kit ball entering it is sent to one of its target pads (a set one or a
// random one) with the kit locked for a second: particles and a sound at both ends, the ball
// placed `offsetY` above the receiving pad with the camera turned to that pad's heading. A
// ball that has just arrived on a pad is ignored by it until it has left its trigger.
#pragma once

#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "puzzlekit/checkpoints.h"

namespace engine {
class ParticleSystem;
}

class MKTeleporter : public IPSwitchableObject {
 public:
  float offsetY = 1;
  engine::Ref<engine::ParticleSystem> idleParticles;
  engine::Ref<engine::ParticleSystem> actionParticles;
  int destination = 0;
  bool randomTarget = false;
  std::vector<engine::Ref<MKTeleporter>> targets;

  // The pad ignores this collider (it has just arrived here).
  bool Receiving(const engine::Collider* c) const;

  void Start() override;
  void SaveCheckpointState() override;
  void RestoreCheckpointState() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  engine::Routine TeleportPlayer(engine::GameObject* player);

  // Scene data: "activated", "offsetY", "idleParticles", "actionParticles", "destination",
  // "randomTarget", "targets"; by name: the switch operations and the routine "TeleportPlayer".
  void Reflect(engine::Reflector& r) override;

 private:
  void Arrive(engine::Collider* c);

  int savedDestination = 0;
  bool savedRandomTarget = false;
  std::vector<engine::Ref<engine::Collider>> recieving;
  float particleSpinSpeed = 500;  // degrees per second
  engine::Vector3 offsetVector;
  std::mt19937 random{engine::Random::NextSeed()};
};
