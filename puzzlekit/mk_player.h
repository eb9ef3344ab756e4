// The kit ball: a rigid-body ball steered by forces in the orbit camera's ground frame, from the
// left touch stick or from the device's tilt (calibrated at every "GO!"), with a jump on a
// double tap of the camera stick. It dies below the scene's floor height or on killing ground,
// and rises above the finish once the level is cleared. Its object is named "IPPlayer" at
// creation: that is how every kit object recognises it.
#pragma once

#include "engine/core/engine.h"

namespace engine {
class Rigidbody;
}
class MKPlayerCamera;
class MobileJoystick;

class MKPlayer : public engine::Behaviour {
 public:
  engine::Ref<MKPlayerCamera> playerCamera;
  int controlForce = 500;
  int jumpForce = 300;  // 0: no jumping
  bool useAccelerometer = false;
  float accelSensitivityH = 1;
  float accelSensitivityV = 1;
  float accelDeadZone = 0.1f;
  engine::Ref<MobileJoystick> leftStick;
  engine::Ref<MobileJoystick> rightStick;
  float touchJoySensitivity = 1;
  bool dead = false;
  // The device acceleration taken as rest (set at every "GO!").
  engine::Vector3 zeroAc;

  void Stop();
  // Off any platform carrying it, world position = target's position + offset; the camera
  // turns to the target's heading.
  void Reposition(engine::GameObject* target, engine::Vector3 offset);
  void Reset(engine::GameObject* target, engine::Vector3 offset);
  void Kill();
  void ClearLevel();
  engine::Routine AnimateLevelEnd();

  // A ray straight down of half the ball's height + 0.1 hits a collider.
  bool Grounded() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  // Scene data: the ten settings above, "dead" and "zeroAc"; by name: "Stop", "Kill",
  // "ClearLevel" and the routine "AnimateLevelEnd".
  void Reflect(engine::Reflector& r) override;

 private:
  engine::Rigidbody& Body();
  // The steering input (H sideways, V forwards), each in [-1, 1] for the tilt.
  engine::Vector2 TiltInput(float step);

  float distToGround = 0.5f;
  engine::Ref<engine::Rigidbody> rb;
  engine::Vector3 curAc;
  float smooth = 0.5f;
  bool jumping = false;
};
