/*
 * Turns a platform step by step, with angle counting the degrees of the current step. Update adds
 * to angle until stepDegrees is reached, then sets delayed and starts WaitForDelay, which waits,
 * zeroes angle and lets the next step begin. A restore in mid-step brings angle back, so the rest
 * of that step is still turned.
 */
#include "puzzlekit/ip_rotator.h"

#include "puzzlekit/kit.h"

using engine::Vector3;

REGISTER_COMPONENT(IPRotator);

void IPRotator::Reflect(engine::Reflector& r) {
  IPPlatform::Reflect(r);
  r.f("direction", direction);
  r.f("rotationAxis", rotationAxis);
  r.f("stepDegrees", stepDegrees);
  r.f("stepDelay", stepDelay);
  r.f("speed", speed);
  r.m("WaitForDelay", &IPRotator::WaitForDelay);
}

void IPRotator::Start() {
  IPSwitchableObject::Start();
  switch (rotationAxis) {
    case RotateAxis::X: axis = Vector3(1, 0, 0); break;
    case RotateAxis::Y: axis = Vector3(0, 1, 0); break;
    default: axis = Vector3(0, 0, 1); break;
  }
  // Fills the saved copies with the real settings, so that an early restore does not bring back
  // their zero defaults.
  SaveCheckpointState();
  StartRoutine("WaitForDelay");
}

void IPRotator::Update() {
  if (kit::Locked("IPRotator") || delayed || !activated) return;
  float step = speed * engine::Time::deltaTime();
  angle += step;
  if (angle >= static_cast<float>(stepDegrees)) {
    // Set here because this WaitForDelay does not set it; otherwise Update would go on turning
    // during the pause.
    delayed = true;
    // With angle at 89 and a step of 1.5, angle becomes 90.5 and the step is cut by 0.5 to 1.
    step -= angle - static_cast<float>(stepDegrees);  // each step ends exactly on stepDegrees
    StartRoutine("WaitForDelay");
  }
  float turn = direction == ClockDirection::Clockwise ? step : -step;
  transform().Rotate(axis, turn, engine::Space::Self);
}

engine::Routine IPRotator::WaitForDelay() {
  co_await engine::WaitSeconds{stepDelay};
  angle = 0;
  delayed = false;
}

void IPRotator::SaveMovement() {
  savedDirection = direction;
  savedRotationAxis = rotationAxis;
  savedStepDegrees = stepDegrees;
  savedStepDelay = stepDelay;
  savedSpeed = speed;
  savedAngle = angle;
  savedAxis = axis;
}

void IPRotator::RestoreMovement() {
  direction = savedDirection;
  rotationAxis = savedRotationAxis;
  stepDegrees = savedStepDegrees;
  stepDelay = savedStepDelay;
  speed = savedSpeed;
  delayed = savedDelayed;
  angle = savedAngle;
  // Start alone derives axis from rotationAxis, so both are restored together.
  axis = savedAxis;
  engine::Log::Info("Angle = " + kit::Decimal(angle) +
                    "Rot Angle = " + kit::Decimal(transform().eulerAngles().y));
}
