/*
 * Camera and ball components that share no state and run independently. CameraManager forms a loop
 * across frames: the distances one Update measures decide how far the next one moves in.
 * ExperimentalCamera trails along the player's velocity, while ballfollow copies position without
 * rotation. wheelBall reads input per frame, applies it in the physics step, then takes its own
 * pose from the wheel.
 */
#include "core/legacy_cameras.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

using engine::Quaternion;
using engine::Vector3;

REGISTER_COMPONENT(CameraManager);
REGISTER_COMPONENT(ExperimentalCamera);
REGISTER_COMPONENT(ballfollow);
REGISTER_COMPONENT(wheelBall);
REGISTER_COMPONENT(PlayerControls);
REGISTER_COMPONENT(LevelIndicator);

namespace {
constexpr float kManagerHeight = 2.0f;
constexpr float kManagerBehind = 3.0f;
constexpr float kManagerMaxYaw = 84.0f;
// Kept below kManagerBehind, so moving in by the full clamp still leaves the camera 0.1 behind the
// target.
constexpr float kManagerClamp = 2.9f;
constexpr float kRadToDeg = 57.29578f;
}  // namespace

// ---- CameraManager ----

void CameraManager::Reflect(engine::Reflector& r) {
  r.f("target", target);
  r.f("offset", offset);
  r.f("zdistance", zdistance);
  r.f("xdistance", xdistance);
  r.f("tanangle", tanangle);
  r.f("tilt", tilt);
  r.f("turnfactor", turnfactor);
  r.f("x", x);
  r.f("z", z);
}

void CameraManager::Start() {
  transform().SetPosition(target->position() + Vector3(0, kManagerHeight, -kManagerBehind));
}

void CameraManager::Update() {
  engine::Transform& t = transform();
  Vector3 goal = target->position();
  // From this yaw on the camera stops moving and only turns.
  if (t.eulerAngles().y < kManagerMaxYaw) {
    // The sign test makes shift the size of last frame's clamped sideways distance, whichever side
    // the target is on. With the target 2 to the side the camera closes from 3 to 1 behind, and
    // the yaw becomes atan(2 / 1), about 63 degrees.
    float shift = xdistance > 0 ? x : (xdistance < 0 ? -x : 0.0f);
    Vector3 p = t.position();
    t.SetPosition(Vector3(p.x, goal.y + kManagerHeight, goal.z - kManagerBehind + shift));
  }
  Vector3 p = t.position();
  xdistance = goal.x - p.x;
  zdistance = goal.z - p.z;
  // Straight above the target the heading is undefined; keep the last one rather than a NaN.
  if (xdistance != 0 || zdistance != 0) tanangle = std::atan(xdistance / zdistance) * kRadToDeg;
  x = engine::math::Clamp(xdistance, -kManagerClamp, kManagerClamp);
  z = engine::math::Clamp(zdistance, -kManagerClamp, kManagerClamp);
  t.SetRotation(Quaternion::Euler(tilt, tanangle, 0));
}

// ---- ExperimentalCamera ----

void ExperimentalCamera::Reflect(engine::Reflector& r) {
  r.f("player", player);
  r.f("offset", offset);
  r.f("wantedRotation", wantedRotation);
}

void ExperimentalCamera::FixedUpdate() {
  engine::Transform& target = player->transform();
  if (auto* body = player->GetComponent<engine::Rigidbody>()) {
    Vector3 v = body->velocity();
    Vector3 flat(v.x, 0, v.z);
    // A player at rest or moving straight up or down gives no direction to look along, so the last
    // heading stays.
    if (flat.SqrMagnitude() > 0) wantedRotation = Quaternion::LookRotation(flat);
  }
  transform().SetPosition(target.position() + wantedRotation * offset);
  transform().LookAt(target);
}

// ---- ballfollow ----

void ballfollow::Reflect(engine::Reflector& r) {
  r.f("playerref", playerref);
  r.f("rb", rb);
}

void ballfollow::Start() { rb = playerref->GetComponent<engine::Rigidbody>(); }

void ballfollow::Update() { transform().SetPosition(playerref->transform().position()); }

// ---- wheelBall ----

void wheelBall::Reflect(engine::Reflector& r) {
  r.f("power", power);
  r.f("maxangle", maxangle);
  r.f("turnangle", turnangle);
  r.f("wheel", wheel);
}

void wheelBall::Start() {
  // A wheel set in the scene wins over the search.
  if (!wheel) wheel = gameObject().GetComponentInChildren<engine::WheelCollider>();
}

void wheelBall::Update() {
  horizontal = engine::Input::GetAxis("Horizontal");
  vertical = engine::Input::GetAxis("Vertical");
}

// Steps that fall between two Updates reuse the same axis values. An axis at -0.5 with maxangle 30
// steers to -15.
void wheelBall::FixedUpdate() {
  wheel->SetMotorTorque(vertical * power);
  turnangle = maxangle * horizontal;
  wheel->SetSteerAngle(turnangle);
  Vector3 p;
  Quaternion q;
  wheel->GetWorldPose(p, q);
  transform().SetPosition(p);
  transform().SetRotation(q);
}

// ---- PlayerControls ----

void PlayerControls::Reflect(engine::Reflector& r) { r.f("rb", rb); }

void PlayerControls::Start() { rb = GetComponent<engine::Rigidbody>(); }
