// A platform that turns about one of its own axes in steps of `stepDegrees`, pausing
// `stepDelay` seconds between steps. It turns only while switched on and the kit is unlocked;
// its turning state is part of the checkpoint state. It can carry the kit ball.
#pragma once

#include "engine/core/engine.h"
#include "puzzlekit/ip_platform.h"

// Which way a rotator turns: by positive or by negative angles.
enum class ClockDirection { Clockwise, Counterclockwise };
// The platform's own axis to turn about.
enum class RotateAxis { Y, X, Z };

class IPRotator : public IPPlatform {
 public:
  ClockDirection direction = ClockDirection::Clockwise;
  RotateAxis rotationAxis = RotateAxis::Y;
  int stepDegrees = 90;
  float stepDelay = 1;
  float speed = 90;  // degrees per second

  float angle = 0;  // degrees turned in the current step
  engine::Vector3 axis;

  void Start() override;
  void Update() override;
  engine::Routine WaitForDelay();

  // Scene data: "activated", "attachPlayer", "direction", "rotationAxis", "stepDegrees",
  // "stepDelay", "speed"; by name: the switch operations and the routine "WaitForDelay".
  void Reflect(engine::Reflector& r) override;

 protected:
  void SaveMovement() override;
  void RestoreMovement() override;

 private:
  ClockDirection savedDirection = ClockDirection::Clockwise;
  RotateAxis savedRotationAxis = RotateAxis::Y;
  int savedStepDegrees = 0;
  float savedStepDelay = 0;
  float savedSpeed = 0;
  float savedAngle = 0;
  engine::Vector3 savedAxis;
};

ENGINE_ENUM_NAMES(ClockDirection, "Clockwise", "Counterclockwise")
ENGINE_ENUM_NAMES(RotateAxis, "Y", "X", "Z")
