// The markers and triggers of a kit level: spawn points (where the ball can appear), checkpoints
// (spawn points that become the spawn point when the ball first passes them), the finish line
// and killing ground.
#pragma once

#include "engine/core/engine.h"

namespace engine {
class ParticleSystem;
}

// A place where the ball can (re)appear; its collider's box is used for placing the ball.
class MKSpawnPoint : public engine::Behaviour {};

// A spawn point that the ball passes: the first pass moves the spawn point here (by the scene's
// spawn method) and shows its particles. Spawn point 0 counts as passed from the start.
class MKCheckPoint : public MKSpawnPoint {
 public:
  engine::Ref<engine::ParticleSystem> particles1;
  engine::Ref<engine::ParticleSystem> particles2;

  bool Passed() const { return passed; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  // Scene data: "particles1", "particles2".
  void Reflect(engine::Reflector& r) override;

 private:
  bool passed = false;
};

// The level's goal: the ball crossing it clears the level (once).
class MKFinishLine : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  bool finished = false;
};

// Ground that kills the ball on contact.
class MKGround : public engine::Behaviour {
 public:
  void OnCollisionEnter(const engine::Collision& c) override;
};
