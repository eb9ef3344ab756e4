// The kit ball's orbit camera: it stands `distance` from the ball at an azimuth and an elevation
// that the input axes ("Camera Horizontal" / "Camera Vertical", or "Horizontal" / "Vertical"
// while "Control Camera" is held) or the camera stick turn; once the level is cleared it circles
// the ball on its own.
#pragma once

#include "engine/core/engine.h"

class MobileJoystick;

class MKPlayerCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> player;
  float joystickSensitivity = 1;
  float mouseSensitivity = 1;
  float distance = 6;
  float verticalAngle = 20;  // degrees
  float damping = 5;
  engine::Ref<MobileJoystick> rightStick;
  float touchJoySensitivity = 1;

  // Behind the ball along the object's heading, at `verticalAngle`.
  void ResetCamera(engine::GameObject* target);
  void ClearLevel();

  // Azimuth and elevation in radians (tests).
  float Azimuth() const { return hAngle; }
  float Elevation() const { return vAngle; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  // Scene data: "player", "joystickSensitivity", "mouseSensitivity", "distance",
  // "verticalAngle", "damping", "rightStick", "touchJoySensitivity"; by name: "ResetCamera",
  // "ClearLevel".
  void Reflect(engine::Reflector& r) override;

 private:
  void Place(bool damped);

  bool usingJoystick = false;
  float vAngle = 0;
  float hAngle = 0;
  bool levelCleared = false;
};
