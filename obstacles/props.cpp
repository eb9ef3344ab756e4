/*
 * Drives self-moving props in three ways. Some turn or move a little on each update, some hand a
 * looping ping-pong tween to the tween engine once and then do nothing more, and the wheel acts
 * when its methods are called. Start captures what the later work relies on: the platform's two
 * ends, the pendulum's centre angle and the wheel's collider and mesh. Settings read in Start
 * therefore have no effect if changed afterwards, while those read in an update act from the next
 * one.
 */
#include "obstacles/props.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Vector3;

REGISTER_COMPONENT(Rotate);
REGISTER_COMPONENT(MoveUpAndDown);
REGISTER_COMPONENT(tireRevolve);
REGISTER_COMPONENT(PendulumMovement);
REGISTER_COMPONENT(RotSphere);
REGISTER_COMPONENT(AsteroidMovement);
REGISTER_COMPONENT(MaterialMover);
REGISTER_COMPONENT(rotateSward);
REGISTER_COMPONENT(RotateObject);
REGISTER_COMPONENT(RotateObjectNew);
REGISTER_COMPONENT(Wheel);
REGISTER_COMPONENT(Totalsum);
REGISTER_COMPONENT(SpawnBallMachine);
REGISTER_COMPONENT(NewBehaviourScript);
REGISTER_COMPONENT(SwingBall);
REGISTER_COMPONENT(FallingPlateOnEnter);
REGISTER_COMPONENT(FallingPlateOnExit);

namespace {

// Axis numbers other than 0 and 1 fall to the z axis, so the function returns a unit vector for
// any input.
Vector3 AxisVector(int axis) {
  switch (axis) {
    case 0:
      return Vector3::Right();
    case 1:
      return Vector3::Up();
    default:
      return Vector3::Forward();
  }
}

// Clamping keeps the lookup inside the table: -1 gives "x" and 7 gives "z". The keys are the names
// the tween arguments use for the axes.
const char* AxisKey(int axis) {
  static const char* const kKeys[] = {"x", "y", "z"};
  return kKeys[std::clamp(axis, 0, 2)];
}

}  // namespace

// ---- Rotate ----

void Rotate::Reflect(engine::Reflector& r) {
  r.f("_myAxis", _myAxis);
  r.f("speed", speed);
}

void Rotate::Update() {
  transform().Rotate(AxisVector(_myAxis) * (speed * engine::Time::deltaTime()));
}

// ---- MoveUpAndDown ----

void MoveUpAndDown::Reflect(engine::Reflector& r) {
  r.f("startPos", startPos);
  r.f("endPos", endPos);
  r.f("speed", speed);
  r.f("factor", factor);
  r.f("isTriggerControled", isTriggerControled);
}

// Maps the sine from -1..1 to 0..1. With factor 1, a sine of 0 gives 0.5, the midpoint, and a sine
// of 1 gives 1. With factor 2, a sine of 0.5 already gives (2 * 0.5 + 1) * 0.5 = 1, and the clamp
// holds the platform at that end until the sine drops below 0.5 again.
float MoveUpAndDown::Fraction(float gameTime, float speed, float factor) {
  return std::clamp((factor * std::sin(gameTime * speed) + 1) * 0.5f, 0.0f, 1.0f);
}

// Both ends are fixed here from the placed position. Update overwrites that position, so working
// the offsets out again later would make the path drift.
void MoveUpAndDown::Start() {
  qStart = transform().localPosition() + startPos;
  qEnd = transform().localPosition() + endPos;
}

void MoveUpAndDown::Update() {
  if (isTriggerControled) return;
  // The place comes from the clock and not from the previous position. When `isTriggerControled`
  // is cleared, the platform takes up whatever point the sine has reached by then.
  float t = Fraction(engine::Time::time(), speed, factor);
  transform().SetLocalPosition(qStart + (qEnd - qStart) * t);
}

// ---- tireRevolve ----

void tireRevolve::Reflect(engine::Reflector& r) {
  r.f("_x", _x);
  r.f("_y", _y);
  r.f("_z", _z);
}

void tireRevolve::Update() { transform().Rotate(Vector3(_x, _y, _z)); }

// ---- PendulumMovement ----

void PendulumMovement::Reflect(engine::Reflector& r) {
  r.f("X", X);
  r.f("Y", Y);
  r.f("Z", Z);
  r.f("time", time);
  r.f("linear", linear);
}

// `linear` picks the tween once, at start. Both tweens loop by themselves, so no update is needed;
// the move runs at constant speed, while the turn slows towards each end.
void PendulumMovement::Start() {
  if (linear) {
    engine::Tween::MoveTo(&gameObject(), {{"x", X},
                                          {"y", Y},
                                          {"z", Z},
                                          {"time", time},
                                          {"easetype", Ease::Linear},
                                          {"islocal", true},
                                          {"looptype", LoopType::PingPong}});
  } else {
    engine::Tween::RotateTo(&gameObject(), {{"x", X},
                                            {"y", Y},
                                            {"z", Z},
                                            {"time", time},
                                            {"easetype", Ease::InOutSine},
                                            {"islocal", true},
                                            {"looptype", LoopType::PingPong}});
  }
}

// ---- RotSphere ----

void RotSphere::Reflect(engine::Reflector& r) { r.f("Globe", Globe); }

void RotSphere::Update() {
  for (size_t i = 0; i < Globe.size(); ++i) {
    // An empty slot ends the pass for this frame: globes before it have turned, those after it
    // have not. The slot number in the log tells which entry to fill.
    if (!Globe[i]) {
      engine::Log::Error(gameObject().name() + ": globe slot " + std::to_string(i) + " is empty");
      return;
    }
    Globe[i]->transform().Rotate(Vector3(0, 0.5f, 0));
  }
}

// ---- AsteroidMovement ----

void AsteroidMovement::Reflect(engine::Reflector& r) {
  r.f("speed", speed);
  r.f("astrdsRight", astrdsRight);
  r.f("astrdsLeft", astrdsLeft);
}

// The sign of `drift` selects the wrapping edge, and a drift of 0 never wraps. With drift -0.01,
// an asteroid at x = -99.995 moves to -100.005, passes the edge and is put at +100 with its y and
// z kept.
bool AsteroidMovement::MoveRow(std::vector<engine::Ref<GameObject>>& row, float drift) {
  astrdspeed.x = drift;
  for (size_t i = 0; i < row.size(); ++i) {
    if (!row[i]) {
      engine::Log::Error(gameObject().name() + ": asteroid slot " + std::to_string(i) +
                         " is empty");
      return false;
    }
    engine::Transform& t = row[i]->transform();
    Vector3 p = t.localPosition() + astrdspeed;
    t.SetLocalPosition(p);
    t.Rotate(Vector3(0, 0.1f, 0));
    // The right row drifts towards -x and reappears at +100; the left row the other way.
    if (drift < 0 && p.x < -kWrap) t.SetLocalPosition({kWrap, p.y, p.z});
    if (drift > 0 && p.x > kWrap) t.SetLocalPosition({-kWrap, p.y, p.z});
  }
  return true;
}

void AsteroidMovement::Update() {
  // The right row goes first, and an empty slot in it also holds the left row still for this
  // frame.
  if (!MoveRow(astrdsRight, -speed)) return;
  MoveRow(astrdsLeft, speed);
}

// ---- MaterialMover ----

void MaterialMover::Reflect(engine::Reflector& r) {
  r.f("materialIndex", materialIndex);
  r.f("uvAnimationRate", uvAnimationRate);
  r.f("textureName", textureName);
}

void MaterialMover::LateUpdate() {
  float dt = engine::Time::deltaTime();
  // The offset advances before the renderer is checked, so scrolling time is counted even while
  // nothing can show it. At a rate of (1, 0), half a second adds 0.5 to x.
  uvOffset =
      engine::Vector2(uvOffset.x + uvAnimationRate.x * dt, uvOffset.y + uvAnimationRate.y * dt);
  auto* renderer = GetComponent<engine::Renderer>();
  if (!renderer) {
    engine::Log::Error(gameObject().name() + ": MaterialMover has no renderer");
    return;
  }
  // A renderer without materials is passed over silently. This has to precede the index test,
  // where even index 0 would be out of range and log an error every frame.
  if (renderer->sharedMaterials().empty()) return;
  std::vector<engine::Material*> materials = renderer->materials();
  // The range is tested before the slot is read, so a bad index never reaches the vector.
  if (materialIndex < 0 || materialIndex >= static_cast<int>(materials.size()) ||
      !materials[materialIndex]) {
    engine::Log::Error(gameObject().name() + ": material " + std::to_string(materialIndex) +
                       " is not on the renderer");
    return;
  }
  materials[materialIndex]->SetTextureOffset(textureName, uvOffset);
}

// ---- rotateSward ----

void rotateSward::Reflect(engine::Reflector& r) {
  r.f("rotateTo", rotateTo);
  r.f("delatTime", delatTime);
  r.m("rotationStart", &rotateSward::rotationStart);
}

// The string must match the name registered in Reflect, because the timed call finds the method by
// it.
void rotateSward::Start() { CallLater("rotationStart", delatTime); }

void rotateSward::rotationStart() {
  engine::Tween::RotateTo(&gameObject(), {{"z", rotateTo},
                                          {"time", 2},
                                          {"easetype", Ease::InOutSine},
                                          {"islocal", true},
                                          {"looptype", LoopType::PingPong}});
}

// ---- RotateObject, RotateObjectNew ----

void RotateObject::Reflect(engine::Reflector& r) {
  r.f("r_type", r_type);
  r.f("axis", axis);
  r.f("speed", speed);
  r.f("pendulum_dist", pendulum_dist);
  r.f("pendumum_time", pendumum_time);
}

void RotateObject::Start() {
  if (r_type != Typee::Pendulum) return;
  int i = static_cast<int>(axis);
  Vector3 euler = transform().localEulerAngles();
  // The start angle is read before the object is turned back, since it is the centre of the swing.
  // With a start of 10 and `pendulum_dist` 30, the object is set to -20 and tweened to 40. The
  // tween starts from the current pose, so the pose must be set first.
  float a = euler[i];
  euler[i] = a - pendulum_dist;
  transform().SetLocalEulerAngles(euler);
  engine::Tween::RotateTo(&gameObject(), {{AxisKey(i), a + pendulum_dist},
                                          {"easeType", Ease::InOutSine},
                                          {"loopType", LoopType::PingPong},
                                          {"time", pendumum_time},
                                          {"islocal", true}});
}

void RotateObject::FixedUpdate() {
  // The type is checked so that a spin never disturbs a pendulum's tween. `speed` is read at every
  // step, so setting it later starts the spin; at 50 steps a second, a speed of 2 turns 100
  // degrees a second.
  if (r_type == Typee::Rotation && speed != 0) {
    transform().Rotate(AxisVector(static_cast<int>(axis)) * speed);
  }
}

void RotateObjectNew::Reflect(engine::Reflector& r) {
  r.f("speed", speed);
  r.f("r_type", r_type);
  r.f("axis", axis);
}

void RotateObjectNew::FixedUpdate() {
  // Pendulum here just means standing still, as this class starts no swing.
  if (r_type == Typee::Rotation && speed != 0) {
    transform().Rotate(AxisVector(static_cast<int>(axis)) * speed);
  }
}

// ---- Wheel ----

void Wheel::Reflect(engine::Reflector& r) {
  r.f("powered", powered);
  r.f("maxAngle", maxAngle);
  r.f("offset", offset);
  r.m("Steer", &Wheel::Steer);
  r.m("Accelerate", &Wheel::Accelerate);
  r.m("UpdatePosition", &Wheel::UpdatePosition);
}

// Looks up the collider and the mesh child once. The three methods below use both references
// directly, so Start must have run, and both objects must exist, before any of them is called.
void Wheel::Start() {
  wcol = gameObject().GetComponentInChildren<engine::WheelCollider>();
  wmesh = transform().Find("mesh_Wheel");
}

// The input is not clamped, so values beyond -1..1 steer past `maxAngle`. With `maxAngle` 90,
// `offset` 5 and input -0.5 the angle is -40; with no input it is 5.
void Wheel::Steer(float steerInput) {
  turnAngle = maxAngle * steerInput + offset;
  wcol->SetSteerAngle(turnAngle);
}

void Wheel::Accelerate(float powerInput) {
  if (powered) {
    wcol->SetMotorTorque(powerInput);
  } else {
    wcol->SetBrakeTorque(0);
  }
}

void Wheel::UpdatePosition() {
  Vector3 pos;
  engine::Quaternion rot;
  // The collider reports a world pose, so the world setters are used; local setters would apply
  // the parent's transform a second time.
  wcol->GetWorldPose(pos, rot);
  wmesh->SetPosition(pos);
  wmesh->SetRotation(rot);
}

// ---- Totalsum ----

void Totalsum::Reflect(engine::Reflector& r) { r.f("numbers", numbers); }

// Adds onto the field's initial 0, so an empty list leaves 0 and {2, 3, 5} gives 10.
void Totalsum::Start() {
  for (int n : numbers) Total += n;
}
