// Trigger zones that act on the kit ball: `IPForceTrigger` pushes it every physics step it is
// inside (full strength at the zone's low-z face, less by `forceFalloff` towards the high-z
// face); `IPVelocityTrigger` scales its velocity as it enters.
#pragma once

#include "engine/core/engine.h"

// How a zone orients its push: along its own axes, or along the main camera's.
enum class ForceType { RelativeToPad, RelativeToTarget };
enum class ForceDirection { Forward, Up, Right };

class IPForceTrigger : public engine::Behaviour {
 public:
  ForceType forceType = ForceType::RelativeToPad;
  ForceDirection forceDirection = ForceDirection::Up;
  float force = 10;
  float forceFalloff = 0;  // fraction of the push lost at the far end (1: all of it)

  // The push on a body whose box centre is at `z`, along the zone's direction.
  engine::Vector3 PushAt(float z) const;

  void OnTriggerStay(engine::Collider* other) override;
  // Scene data: "forceType", "forceDirection", "force", "forceFalloff".
  void Reflect(engine::Reflector& r) override;

 private:
  engine::Vector3 Direction() const;
};

class IPVelocityTrigger : public engine::Behaviour {
 public:
  ForceType forceType = ForceType::RelativeToTarget;
  float velocityFactor = 1;

  void OnTriggerEnter(engine::Collider* other) override;
  // Scene data: "forceType", "velocityFactor".
  void Reflect(engine::Reflector& r) override;
};

ENGINE_ENUM_NAMES(ForceType, "RelativeToPad", "RelativeToTarget")
ENGINE_ENUM_NAMES(ForceDirection, "Forward", "Up", "Right")
