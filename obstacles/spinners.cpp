/*
 * Drives small pieces by delayed and repeating calls to their own methods by name, each class on
 * its own with no state shared between them. `Start` makes the first call; after that a spin
 * repeats by itself, while the fan, arrows and laser use pairs of steps that each schedule the
 * other as their last act. A step that finds a target missing returns before that, which ends the
 * alternation.
 */
#include "obstacles/spinners.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Turns one target by `euler` about its own axes (an error line when it is missing).
void Turn(const engine::Component& self, const char* method, const char* field,
          const obstacles::Target& target, Vector3 euler) {
  // A missing target skips just this turn: the repeating call is not cancelled here, so the lookup
  // is tried again at the next call.
  if (GameObject* g = obstacles::Single(self, method, field, target)) g->transform().Rotate(euler);
}

}  // namespace

// ---------------------------------------------------------------- AxeBladeRotate

void AxeBladeRotate::Start() { AfterStat1(); }
void AxeBladeRotate::AfterStat1() { obstacles::StartSpin(*this, "RotateWheels", spawnTime); }
void AxeBladeRotate::RotateWheels() { Turn(*this, "RotateWheels", "Rekkalu", Rekkalu, {1, 0, 0}); }
void AxeBladeRotate::Reflect(engine::Reflector& r) {
  r.f("Rekkalu", Rekkalu);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &AxeBladeRotate::AfterStat1);
  r.m("RotateWheels", &AxeBladeRotate::RotateWheels);
}

// ---------------------------------------------------------------- StageAnim

void StageAnim::Start() {
  // Both spins run side by side and neither cancels the other, unlike the sphere rows. At 60 calls
  // a second `R1` turns 300 degrees a second and `R2` 30 the other way.
  obstacles::StartSpin(*this, "RotateWheelsRight", spawnTime);
  obstacles::StartSpin(*this, "RotateWheelsLeft", spawnTime);
}
void StageAnim::RotateWheelsRight() { Turn(*this, "RotateWheelsRight", "R1", R1, {0, 5, 0}); }
void StageAnim::RotateWheelsLeft() { Turn(*this, "RotateWheelsLeft", "R2", R2, {0, -0.5f, 0}); }
void StageAnim::Reflect(engine::Reflector& r) {
  r.f("R1", R1);
  r.f("R2", R2);
  r.f("spawnTime", spawnTime);
  r.m("RotateWheelsRight", &StageAnim::RotateWheelsRight);
  r.m("RotateWheelsLeft", &StageAnim::RotateWheelsLeft);
}

// ---------------------------------------------------------------- FanWeight

void FanWeight::Start() { AfterStat1(); }
// The weight rises and the blade starts spinning `spawnTime` later.
void FanWeight::AfterStat1() {
  // With the default `spawnTime` of 3, a cycle takes 10 s: the weight rises from 0.2 to 1.2 s, the
  // blade turns from 3 to 5 s, the weight sinks from 5 to 6 s, and the next rise step comes at 10
  // s. A `spawnTime` above 5 would let the cancel come before the first turn.
  obstacles::StartSpin(*this, "RotateWheels", spawnTime);
  GameObject* weight = obstacles::Single(*this, "AfterStat1", "Motham", Motham);
  if (!weight) return;
  obstacles::Request(*this, *weight,
                     obstacles::MoveTo(obstacles::Y(5), 1, engine::Ease::Linear).After(0.2f));
  CallLater("AfterStat2", 5);
}
// The weight sinks and the blade stops.
void FanWeight::AfterStat2() {
  GameObject* weight = obstacles::Single(*this, "AfterStat2", "Motham", Motham);
  if (!weight) return;
  // `After(0)` still puts a delay of 0 into the request; leaving it out would omit the key.
  obstacles::Request(*this, *weight,
                     obstacles::MoveTo(obstacles::Y(1.7f), 1, engine::Ease::Linear).After(0));
  CancelCalls("RotateWheels");
  CallLater("AfterStat1", 5);
}
void FanWeight::RotateWheels() { Turn(*this, "RotateWheels", "Rekkalu", Rekkalu, {0, 10, 0}); }
void FanWeight::Reflect(engine::Reflector& r) {
  r.f("Rekkalu", Rekkalu);
  r.f("Motham", Motham);
  r.f("spawnTime", spawnTime);
  r.m("AfterStat1", &FanWeight::AfterStat1);
  r.m("AfterStat2", &FanWeight::AfterStat2);
  r.m("RotateWheels", &FanWeight::RotateWheels);
}

// ---------------------------------------------------------------- DirectionPing

namespace {
// Hides arrow `off`, shows arrow `on`, then calls `next` after 0.5 s.
void Blink(DirectionPing& self, const char* step, size_t off, size_t on, const char* next) {
  // The arrow is hidden before the other is looked up, so the array needs two elements: with one,
  // `FirstOffOn` hides arrow 0, finds no arrow 1 and stops with nothing shown.
  GameObject* hidden = obstacles::Element(self, step, "TwoArrows", self.TwoArrows, off);
  if (!hidden) return;
  hidden->SetActive(false);
  GameObject* shown = obstacles::Element(self, step, "TwoArrows", self.TwoArrows, on);
  if (!shown) return;
  shown->SetActive(true);
  self.CallLater(next, 0.5f);
}
}  // namespace

void DirectionPing::Start() { CallLater("FirstOffOn", 5); }
void DirectionPing::FirstOffOn() { Blink(*this, "FirstOffOn", 0, 1, "SecOffOn"); }
void DirectionPing::SecOffOn() { Blink(*this, "SecOffOn", 1, 0, "FirstOffOn"); }
void DirectionPing::Reflect(engine::Reflector& r) {
  r.f("TwoArrows", TwoArrows);
  r.m("FirstOffOn", &DirectionPing::FirstOffOn);
  r.m("SecOffOn", &DirectionPing::SecOffOn);
}

// ---------------------------------------------------------------- LaserShoot

namespace {
// At one shot a second about three copies exist at once: the one fired at 2 s goes at 5 s, just as
// the fourth is due.
constexpr float kShotLife = 3;

// A copy of the shot template at the muzzle (no parent), destroyed after its life; then the
// other shot step after 1 s. A missing template or muzzle stops the laser.
void Fire(LaserShoot& self, const char* step, const char* next) {
  GameObject* shot = obstacles::Single(self, step, "m_shotPrefab", self.m_shotPrefab);
  if (!shot) return;
  // The muzzle is a `Transform` reference, which `Single` does not take, so the check and its
  // error line are written out here in the same form.
  engine::Transform* muzzle = self.m_muzzle.get();
  if (!muzzle) {
    engine::Log::Error(engine::Describe(&self) + "." + step +
                       ": m_muzzle is missing; the piece stops here");
    return;
  }
  // The muzzle's pose is read at the moment of firing, so a moving muzzle shifts later shots but
  // not those already in flight.
  GameObject* copy = engine::Instantiate(shot, muzzle->position(), muzzle->rotation());
  engine::Destroy(copy, kShotLife);
  self.CallLater(next, 1);
}
}  // namespace

void LaserShoot::Start() { CallLater("Shoot1", 2); }
void LaserShoot::Shoot1() { Fire(*this, "Shoot1", "Shoot2"); }
void LaserShoot::Shoot2() { Fire(*this, "Shoot2", "Shoot1"); }
void LaserShoot::Reflect(engine::Reflector& r) {
  r.f("m_muzzle", m_muzzle);
  r.f("m_shotPrefab", m_shotPrefab);
  r.m("Shoot1", &LaserShoot::Shoot1);
  r.m("Shoot2", &LaserShoot::Shoot2);
}

REGISTER_COMPONENT(AxeBladeRotate);
REGISTER_COMPONENT(StageAnim);
REGISTER_COMPONENT(FanWeight);
REGISTER_COMPONENT(DirectionPing);
REGISTER_COMPONENT(LaserShoot);
