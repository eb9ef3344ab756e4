/*
 * Moves rows of objects back and forth by tweens while a repeating call turns them. Two steps call
 * each other by name through `SphereStep`, which swaps the running spin, requests the moves and
 * schedules the other step, so a row goes on until a step finds an element missing. Most rows just
 * hand two poses and two turns to the base constructor; one overrides the steps and spins to read
 * them from scene-set fields.
 */
#include "obstacles/spheres.h"

using engine::GameObject;
using engine::Vector3;
using obstacles::MoveTo;
using obstacles::StepTween;
using obstacles::X;
using obstacles::XYZ;
using obstacles::Z;

namespace {

// Slightly longer than the 3 s move: sphere 0 is asked at 0 s to move from 6 to 9 s, and at 3.1 s
// to move from 9.1 to 12.1 s, which leaves a gap of 0.1 s. The period also bounds the spin: with
// `spawnTime` 0.1 it has 3 s before the other step cancels it.
constexpr float kStepPeriod = 3.1f;

// A sphere's move of one step: 3 s, sine in; the delay is set per sphere.
constexpr float kMoveTime = 3;
constexpr engine::Ease kMoveEase = engine::Ease::InSine;

// One step of a sphere row: start this step's spin, cancel the other, move every sphere i to
// the pose after 2i + 6 s (no move when `pose` is empty), then call the other step after 3.1 s.
// A missing sphere stops the step there; the spin started keeps running.
void SphereStep(engine::Component& self, const char* step, const obstacles::Targets& spheres,
                float spawnTime, const char* spin, const char* otherSpin, const StepTween* pose,
                const char* next) {
  obstacles::StartSpin(self, spin, spawnTime);
  self.CancelCalls(otherSpin);
  if (pose) {
    for (size_t i = 0; i < spheres.size(); ++i) {
      GameObject* g = obstacles::Element(self, step, "Spheres", spheres, i);
      if (!g) return;
      // Copied because the pose is const and shared by the whole row; just the delay differs: 6 s
      // for sphere 0, 8 s for sphere 1.
      StepTween t = *pose;
      t.delay = 2.0f * static_cast<float>(i) + 6.0f;
      // A tween fault is logged inside `Request`, so the spheres after this one still get their
      // move.
      obstacles::Request(self, *g, t);
    }
  }
  // An empty row gets here too, so its steps keep alternating.
  self.CallLater(next, kStepPeriod);
}

}  // namespace

// ---------------------------------------------------------------- SphereRow

void SphereRow::Start() { AfterStat1(); }
void SphereRow::AfterStat1() {
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             poseA_, "AfterStat2");
}
void SphereRow::AfterStat2() {
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             poseB_, "AfterStat1");
}
void SphereRow::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, leftTurn_);
}
void SphereRow::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, rightTurn_);
}
void SphereRow::Reflect(engine::Reflector& r) {
  r.f("Spheres", Spheres);
  r.f("spawnTime", spawnTime);
  // These names must match the strings given to `CallLater` and `StartSpin`. The pointers name
  // virtual methods, so a call by name reaches the overrides in `RotateToFro_LevelFive` without
  // registering them again.
  r.m("AfterStat1", &SphereRow::AfterStat1);
  r.m("AfterStat2", &SphereRow::AfterStat2);
  r.m("RotateWheelsLeft", &SphereRow::RotateWheelsLeft);
  r.m("RotateWheelsRight", &SphereRow::RotateWheelsRight);
}

// ---------------------------------------------------------------- rows made from poses

namespace {
// `SphereRow` keeps just the address of a pose, so the poses must outlive the rows; a temporary
// made in a constructor would leave a dangling pointer.
const StepTween kRotToFroBall21A = MoveTo(Z(-14), kMoveTime, kMoveEase).Local();
const StepTween kRotToFroBall21B = MoveTo(X(-3), kMoveTime, kMoveEase).Local();
const StepTween kRotToFroBall23A = MoveTo(X(-8), kMoveTime, kMoveEase).Local();
const StepTween kRotToFroBall23B = MoveTo(X(-22), kMoveTime, kMoveEase).Local();
const StepTween kRotToFroLvl22A = MoveTo(Z(-22), kMoveTime, kMoveEase).Local();
const StepTween kRotToFroLvl22B = MoveTo(Z(-8), kMoveTime, kMoveEase).Local();
const StepTween kRotToFroLvl22AA = MoveTo(Z(25), kMoveTime, kMoveEase).Local();
const StepTween kRotToFroLvl22AB = MoveTo(Z(3), kMoveTime, kMoveEase).Local();
const StepTween kRotToFroLvl3A = MoveTo(Z(0), kMoveTime, kMoveEase).Local();
const StepTween kRotToFroLvl3B = MoveTo(Z(-9), kMoveTime, kMoveEase).Local();
// Axes and rollers share their world poses.
const StepTween kWorldA = MoveTo(X(1.5f), kMoveTime, kMoveEase);
const StepTween kWorldB = MoveTo(X(-1.5f), kMoveTime, kMoveEase);
}  // namespace

RotToFroBall21::RotToFroBall21()
    : SphereRow(&kRotToFroBall21A, &kRotToFroBall21B, {0, 0, 3}, {0, 0, -3}) {
  spawnTime = 0.1f;
}
RotToFroBall23::RotToFroBall23()
    : SphereRow(&kRotToFroBall23A, &kRotToFroBall23B, {0, 0, 3}, {0, 0, -3}) {
  spawnTime = 0.1f;
}
RotToFroLvl22::RotToFroLvl22()
    : SphereRow(&kRotToFroLvl22A, &kRotToFroLvl22B, {0, 0, 3}, {0, 0, -3}) {}
RotToFroLvl22A::RotToFroLvl22A()
    : SphereRow(&kRotToFroLvl22AA, &kRotToFroLvl22AB, {0, 0, 3}, {0, 0, -3}) {
  spawnTime = 0.1f;
}
RotToFroLvl3::RotToFroLvl3() : SphereRow(&kRotToFroLvl3A, &kRotToFroLvl3B, {0, 0, 3}, {0, 0, -3}) {}
RotateAxeToandFro::RotateAxeToandFro() : SphereRow(&kWorldA, &kWorldB, {3, 0, 0}, {-3, 0, 0}) {}
RollingToFro::RollingToFro() : SphereRow(&kWorldA, &kWorldB, {0, 0, 3}, {0, 0, -3}) {}
// With null poses the loop over the spheres is skipped, so a missing element does not end the
// alternation; it just cuts the turn short in `Spin`.
GlobeRotates::GlobeRotates() : SphereRow(nullptr, nullptr, {0, 1, 0}, {0, -1, 0}) {}

// ---------------------------------------------------------------- RotateToFro_LevelFive

void RotateToFro_LevelFive::AfterStat1() {
  // Built anew at each step, so changed fields take effect at the next one. A local is enough here
  // because `SphereStep` copies the pose and does not keep its address.
  StepTween pose = MoveTo(XYZ(MovetoX1, MovetoY1, MovetoZ1), kMoveTime, kMoveEase).Local();
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             &pose, "AfterStat2");
}
void RotateToFro_LevelFive::AfterStat2() {
  StepTween pose = MoveTo(XYZ(MovetoX2, MovetoY2, MovetoZ2), kMoveTime, kMoveEase).Local();
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             &pose, "AfterStat1");
}
void RotateToFro_LevelFive::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, Vector3(RotateX2, 0, RotateZ2));
}
void RotateToFro_LevelFive::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, Vector3(RotateX1, 0, RotateZ1));
}
void RotateToFro_LevelFive::Reflect(engine::Reflector& r) {
  // The base adds `Spheres`, `spawnTime` and the step and spin names; without it the calls by name
  // would have nothing registered here.
  SphereRow::Reflect(r);
  r.f("MovetoX1", MovetoX1);
  r.f("MovetoY1", MovetoY1);
  r.f("MovetoZ1", MovetoZ1);
  r.f("MovetoX2", MovetoX2);
  r.f("MovetoY2", MovetoY2);
  r.f("MovetoZ2", MovetoZ2);
  r.f("RotateX1", RotateX1);
  r.f("RotateZ1", RotateZ1);
  r.f("RotateX2", RotateX2);
  r.f("RotateZ2", RotateZ2);
}

REGISTER_COMPONENT(RotToFroBall21);
REGISTER_COMPONENT(RotToFroBall23);
REGISTER_COMPONENT(RotToFroLvl22);
REGISTER_COMPONENT(RotToFroLvl22A);
REGISTER_COMPONENT(RotToFroLvl3);
REGISTER_COMPONENT(RotateAxeToandFro);
REGISTER_COMPONENT(RollingToFro);
REGISTER_COMPONENT(GlobeRotates);
REGISTER_COMPONENT(RotateToFro_LevelFive);
