/*
 * Turns axis and stick input into two angles and stands the camera on a sphere around the ball.
 * Update changes hAngle and vAngle, LateUpdate hands them to Place, and ResetCamera overwrites
 * both and snaps at once. After ClearLevel, Update ignores input and just keeps hAngle growing.
 */
#include "puzzlekit/mk_player_camera.h"

#include <cmath>

#include "engine/input/input.h"
#include "puzzlekit/kit.h"
#include "puzzlekit/mobile_joystick.h"

using engine::Quaternion;
using engine::Vector3;

REGISTER_COMPONENT(MKPlayerCamera);

namespace {
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
constexpr float kMaxElevation = 1.0f;  // radians
}  // namespace

void MKPlayerCamera::Reflect(engine::Reflector& r) {
  r.f("player", player);
  r.f("joystickSensitivity", joystickSensitivity);
  r.f("mouseSensitivity", mouseSensitivity);
  r.f("distance", distance);
  r.f("verticalAngle", verticalAngle);
  r.f("damping", damping);
  r.f("rightStick", rightStick);
  r.f("touchJoySensitivity", touchJoySensitivity);
  r.m("ResetCamera", &MKPlayerCamera::ResetCamera);
  r.m("ClearLevel", &MKPlayerCamera::ClearLevel);
}

void MKPlayerCamera::Start() {
  if (MobileJoystick* stick = rightStick.get()) stick->gameObject().SetActive(true);
}

void MKPlayerCamera::Update() {
  float dt = engine::Time::deltaTime();
  if (levelCleared) {
    hAngle += dt;
    Place(true);
  }
  if (kit::Locked("MKPlayerCamera")) return;
  bool steer = engine::Input::GetButton("Control Camera");
  float h = engine::Input::GetAxis(steer ? "Horizontal" : "Camera Horizontal");
  float v = engine::Input::GetAxis(steer ? "Vertical" : "Camera Vertical");
  if (h != 0 || v != 0) usingJoystick = true;
  hAngle += h * joystickSensitivity * dt;
  vAngle -= v * joystickSensitivity * dt;
  float sx = 0, sy = 0;
  if (MobileJoystick* stick = rightStick.get()) {
    sx = stick->position().x * touchJoySensitivity;
    sy = stick->position().y * touchJoySensitivity;
  }
  // Tested after the axes, so the touch stick wins when both move in one frame. With no input the
  // last choice holds, and with it the damped or the direct turn in LateUpdate.
  if (sx != 0 || sy != 0) usingJoystick = false;
  hAngle -= sx * mouseSensitivity * dt;
  vAngle += sy * mouseSensitivity * dt;
  vAngle = engine::math::Clamp(vAngle, 0.0f, kMaxElevation);
}

void MKPlayerCamera::LateUpdate() { Place(usingJoystick); }

void MKPlayerCamera::Place(bool damped) {
  engine::GameObject* ball = player.get();
  if (!ball) return;
  Vector3 target = ball->transform().position();
  // With distance 6, hAngle at 90 degrees and vAngle at 20, the offset is about (0, 2.05, -5.64).
  Vector3 offset(distance * std::cos(hAngle) * std::cos(vAngle), distance * std::sin(vAngle),
                 -distance * std::sin(hAngle) * std::cos(vAngle));
  transform().SetPosition(target + offset);
  if (damped) {
    Quaternion look = Quaternion::LookRotation(target - transform().position());
    // Only the rotation is damped, the position is exact. Damping 5 in a 0.02 s frame covers a
    // tenth of the remaining turn.
    transform().SetRotation(
        Quaternion::Slerp(transform().rotation(), look, engine::Time::deltaTime() * damping));
  } else {
    transform().LookAt(target);
  }
}

void MKPlayerCamera::ResetCamera(engine::GameObject* target) {
  if (!target) return;
  vAngle = verticalAngle * kDeg2Rad;
  // The added 90 degrees turn a heading of 0 into an offset along -z, which is behind the target.
  hAngle = (target->transform().eulerAngles().y + 90) * kDeg2Rad;
  Place(false);
}

void MKPlayerCamera::ClearLevel() { levelCleared = true; }
