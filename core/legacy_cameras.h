// Older camera and control components that the game scene may still hold; nothing in the game
// refers to them.
#pragma once

#include "engine/core/engine.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

// Stands 2 above and 3 behind its target, following it sideways by a clamped amount and turning
// its yaw towards it.
class CameraManager : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 offset;
  float zdistance = 0;
  float xdistance = 0;
  float tanangle = 0;
  float tilt = 0;
  float turnfactor = 0;
  float x = 0;
  float z = 0;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
};

// Stays at `offset` from the player, turned to the heading of the player's horizontal motion.
class ExperimentalCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> player;
  engine::Vector3 offset;
  engine::Quaternion wantedRotation;

  void Reflect(engine::Reflector& r) override;
  void FixedUpdate() override;
};

// Copies the position of `playerref` every frame.
class ballfollow : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> playerref;
  engine::Ref<engine::Rigidbody> rb;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
};

// A ball driven by a wheel collider among its children, steered by the "Horizontal" and
// "Vertical" axes.
class wheelBall : public engine::Behaviour {
 public:
  float power = 0;
  float maxangle = 0;
  float turnangle = 0;
  float horizontal = 0;
  float vertical = 0;
  engine::Ref<engine::WheelCollider> wheel;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

// Takes its rigid body when it starts; nothing else.
class PlayerControls : public engine::Behaviour {
 public:
  engine::Ref<engine::Rigidbody> rb;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};

// Does nothing.
class LevelIndicator : public engine::Behaviour {};
