#include "obstacles/spheres.h"

using engine::GameObject;
using engine::Vector3;
using obstacles::StepTween;

namespace {

constexpr float kStepPeriod = 3.1f;

// A sphere's move of one step: one axis (or the whole pose), 3 s, sine in; the delay is set
// per sphere.
StepTween SpherePose(std::optional<float> x, std::optional<float> y, std::optional<float> z,
                     bool local) {
  StepTween t;
  t.x = x;
  t.y = y;
  t.z = z;
  t.time = 3;
  t.local = local;
  t.ease = "easeInSine";
  return t;
}

// One step of a sphere row: start this step's spin, cancel the other, move every sphere i to
// the pose after 2i + 6 s (no move when `pose` is empty), then call the other step after 3.1 s.
// A missing sphere stops the step there; the spin started keeps running.
void SphereStep(engine::Component& self, const char* step, const obstacles::Targets& spheres,
                float spawnTime, const char* spin, const char* otherSpin, const StepTween* pose,
                const char* next) {
  obstacles::StartSpin(self, spin, spawnTime);
  self.CancelInvoke(otherSpin);
  if (pose) {
    for (size_t i = 0; i < spheres.size(); ++i) {
      GameObject* g = obstacles::Element(self, step, "Spheres", spheres, i);
      if (!g) return;
      StepTween t = *pose;
      t.delay = 2.0f * static_cast<float>(i) + 6.0f;
      obstacles::Request(self, *g, t);
    }
  }
  self.Invoke(next, kStepPeriod);
}

}  // namespace

// ---------------------------------------------------------------- RotToFroBall21

namespace {
const StepTween kRotToFroBall21A = SpherePose(std::nullopt, std::nullopt, -14, true);
const StepTween kRotToFroBall21B = SpherePose(-3, std::nullopt, std::nullopt, true);
}  // namespace

void RotToFroBall21::Start() { AfterStat1(); }
void RotToFroBall21::AfterStat1() {
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             &kRotToFroBall21A, "AfterStat2");
}
void RotToFroBall21::AfterStat2() {
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             &kRotToFroBall21B, "AfterStat1");
}
void RotToFroBall21::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, Vector3(0, 0, 3));
}
void RotToFroBall21::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, Vector3(0, 0, -3));
}
void RotToFroBall21::Reflect(engine::Reflector& r) {
  r.f("Spheres", Spheres);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &RotToFroBall21::AfterStat1);
  r.m("AfterStat2", &RotToFroBall21::AfterStat2);
  r.m("RotateWheelsLeft", &RotToFroBall21::RotateWheelsLeft);
  r.m("RotateWheelsRight", &RotToFroBall21::RotateWheelsRight);
}

// ---------------------------------------------------------------- RotToFroBall23

namespace {
const StepTween kRotToFroBall23A = SpherePose(-8, std::nullopt, std::nullopt, true);
const StepTween kRotToFroBall23B = SpherePose(-22, std::nullopt, std::nullopt, true);
}  // namespace

void RotToFroBall23::Start() { AfterStat1(); }
void RotToFroBall23::AfterStat1() {
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             &kRotToFroBall23A, "AfterStat2");
}
void RotToFroBall23::AfterStat2() {
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             &kRotToFroBall23B, "AfterStat1");
}
void RotToFroBall23::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, Vector3(0, 0, 3));
}
void RotToFroBall23::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, Vector3(0, 0, -3));
}
void RotToFroBall23::Reflect(engine::Reflector& r) {
  r.f("Spheres", Spheres);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &RotToFroBall23::AfterStat1);
  r.m("AfterStat2", &RotToFroBall23::AfterStat2);
  r.m("RotateWheelsLeft", &RotToFroBall23::RotateWheelsLeft);
  r.m("RotateWheelsRight", &RotToFroBall23::RotateWheelsRight);
}

// ---------------------------------------------------------------- RotToFroLvl22

namespace {
const StepTween kRotToFroLvl22A = SpherePose(std::nullopt, std::nullopt, -22, true);
const StepTween kRotToFroLvl22B = SpherePose(std::nullopt, std::nullopt, -8, true);
}  // namespace

void RotToFroLvl22::Start() { AfterStat1(); }
void RotToFroLvl22::AfterStat1() {
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             &kRotToFroLvl22A, "AfterStat2");
}
void RotToFroLvl22::AfterStat2() {
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             &kRotToFroLvl22B, "AfterStat1");
}
void RotToFroLvl22::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, Vector3(0, 0, 3));
}
void RotToFroLvl22::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, Vector3(0, 0, -3));
}
void RotToFroLvl22::Reflect(engine::Reflector& r) {
  r.f("Spheres", Spheres);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &RotToFroLvl22::AfterStat1);
  r.m("AfterStat2", &RotToFroLvl22::AfterStat2);
  r.m("RotateWheelsLeft", &RotToFroLvl22::RotateWheelsLeft);
  r.m("RotateWheelsRight", &RotToFroLvl22::RotateWheelsRight);
}

// ---------------------------------------------------------------- RotToFroLvl22A

namespace {
const StepTween kRotToFroLvl22AA = SpherePose(std::nullopt, std::nullopt, 25, true);
const StepTween kRotToFroLvl22AB = SpherePose(std::nullopt, std::nullopt, 3, true);
}  // namespace

void RotToFroLvl22A::Start() { AfterStat1(); }
void RotToFroLvl22A::AfterStat1() {
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             &kRotToFroLvl22AA, "AfterStat2");
}
void RotToFroLvl22A::AfterStat2() {
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             &kRotToFroLvl22AB, "AfterStat1");
}
void RotToFroLvl22A::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, Vector3(0, 0, 3));
}
void RotToFroLvl22A::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, Vector3(0, 0, -3));
}
void RotToFroLvl22A::Reflect(engine::Reflector& r) {
  r.f("Spheres", Spheres);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &RotToFroLvl22A::AfterStat1);
  r.m("AfterStat2", &RotToFroLvl22A::AfterStat2);
  r.m("RotateWheelsLeft", &RotToFroLvl22A::RotateWheelsLeft);
  r.m("RotateWheelsRight", &RotToFroLvl22A::RotateWheelsRight);
}

// ---------------------------------------------------------------- RotToFroLvl3

namespace {
const StepTween kRotToFroLvl3A = SpherePose(std::nullopt, std::nullopt, 0, true);
const StepTween kRotToFroLvl3B = SpherePose(std::nullopt, std::nullopt, -9, true);
}  // namespace

void RotToFroLvl3::Start() { AfterStat1(); }
void RotToFroLvl3::AfterStat1() {
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             &kRotToFroLvl3A, "AfterStat2");
}
void RotToFroLvl3::AfterStat2() {
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             &kRotToFroLvl3B, "AfterStat1");
}
void RotToFroLvl3::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, Vector3(0, 0, 3));
}
void RotToFroLvl3::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, Vector3(0, 0, -3));
}
void RotToFroLvl3::Reflect(engine::Reflector& r) {
  r.f("Spheres", Spheres);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &RotToFroLvl3::AfterStat1);
  r.m("AfterStat2", &RotToFroLvl3::AfterStat2);
  r.m("RotateWheelsLeft", &RotToFroLvl3::RotateWheelsLeft);
  r.m("RotateWheelsRight", &RotToFroLvl3::RotateWheelsRight);
}

// ---------------------------------------------------------------- RotateAxeToandFro

namespace {
const StepTween kRotateAxeToandFroA = SpherePose(1.5f, std::nullopt, std::nullopt, false);
const StepTween kRotateAxeToandFroB = SpherePose(-1.5f, std::nullopt, std::nullopt, false);
}  // namespace

void RotateAxeToandFro::Start() { AfterStat1(); }
void RotateAxeToandFro::AfterStat1() {
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             &kRotateAxeToandFroA, "AfterStat2");
}
void RotateAxeToandFro::AfterStat2() {
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             &kRotateAxeToandFroB, "AfterStat1");
}
void RotateAxeToandFro::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, Vector3(3, 0, 0));
}
void RotateAxeToandFro::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, Vector3(-3, 0, 0));
}
void RotateAxeToandFro::Reflect(engine::Reflector& r) {
  r.f("Spheres", Spheres);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &RotateAxeToandFro::AfterStat1);
  r.m("AfterStat2", &RotateAxeToandFro::AfterStat2);
  r.m("RotateWheelsLeft", &RotateAxeToandFro::RotateWheelsLeft);
  r.m("RotateWheelsRight", &RotateAxeToandFro::RotateWheelsRight);
}

// ---------------------------------------------------------------- RollingToFro

namespace {
const StepTween kRollingToFroA = SpherePose(1.5f, std::nullopt, std::nullopt, false);
const StepTween kRollingToFroB = SpherePose(-1.5f, std::nullopt, std::nullopt, false);
}  // namespace

void RollingToFro::Start() { AfterStat1(); }
void RollingToFro::AfterStat1() {
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             &kRollingToFroA, "AfterStat2");
}
void RollingToFro::AfterStat2() {
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             &kRollingToFroB, "AfterStat1");
}
void RollingToFro::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, Vector3(0, 0, 3));
}
void RollingToFro::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, Vector3(0, 0, -3));
}
void RollingToFro::Reflect(engine::Reflector& r) {
  r.f("Spheres", Spheres);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &RollingToFro::AfterStat1);
  r.m("AfterStat2", &RollingToFro::AfterStat2);
  r.m("RotateWheelsLeft", &RollingToFro::RotateWheelsLeft);
  r.m("RotateWheelsRight", &RollingToFro::RotateWheelsRight);
}

// ---------------------------------------------------------------- GlobeRotates

void GlobeRotates::Start() { AfterStat1(); }
void GlobeRotates::AfterStat1() {
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsLeft", "RotateWheelsRight",
             nullptr, "AfterStat2");
}
void GlobeRotates::AfterStat2() {
  SphereStep(*this, "AfterStat2", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             nullptr, "AfterStat1");
}
void GlobeRotates::RotateWheelsLeft() {
  obstacles::Spin(*this, "RotateWheelsLeft", "Spheres", Spheres, Vector3(0, 1, 0));
}
void GlobeRotates::RotateWheelsRight() {
  obstacles::Spin(*this, "RotateWheelsRight", "Spheres", Spheres, Vector3(0, -1, 0));
}
void GlobeRotates::Reflect(engine::Reflector& r) {
  r.f("Spheres", Spheres);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &GlobeRotates::AfterStat1);
  r.m("AfterStat2", &GlobeRotates::AfterStat2);
  r.m("RotateWheelsLeft", &GlobeRotates::RotateWheelsLeft);
  r.m("RotateWheelsRight", &GlobeRotates::RotateWheelsRight);
}

// ---------------------------------------------------------------- RotateToFro_LevelFive

void RotateToFro_LevelFive::Start() { AfterStat1(); }
void RotateToFro_LevelFive::AfterStat1() {
  StepTween pose = SpherePose(MovetoX1, MovetoY1, MovetoZ1, true);
  SphereStep(*this, "AfterStat1", Spheres, spawnTime, "RotateWheelsRight", "RotateWheelsLeft",
             &pose, "AfterStat2");
}
void RotateToFro_LevelFive::AfterStat2() {
  StepTween pose = SpherePose(MovetoX2, MovetoY2, MovetoZ2, true);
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
  r.f("Spheres", Spheres);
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
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &RotateToFro_LevelFive::AfterStat1);
  r.m("AfterStat2", &RotateToFro_LevelFive::AfterStat2);
  r.m("RotateWheelsLeft", &RotateToFro_LevelFive::RotateWheelsLeft);
  r.m("RotateWheelsRight", &RotateToFro_LevelFive::RotateWheelsRight);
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
