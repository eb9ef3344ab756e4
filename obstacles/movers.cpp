/*
 * Moves and scales plates, lifts, stages, poles and boxes between two poses for as long as their
 * targets are found. `Start` runs the first step directly; each step then requests its tweens and
 * arranges the other step, by a timed call or by the tween's completion. The successor is given by
 * name, so it must be registered in `Reflect`. Targets are absolute local values, so a piece's
 * place in the scene affects only its first stroke. Base classes hold the shared fields and
 * registrations, and subclasses add poses and timing.
 */
#include "obstacles/movers.h"

using engine::Ease;
using engine::GameObject;
using obstacles::Element;
using obstacles::MoveTo;
using obstacles::Request;
using obstacles::ScaleTo;
using obstacles::Single;
using obstacles::StepThen;
using obstacles::StepTween;
using obstacles::TweenTo;
using obstacles::X;
using obstacles::XYZ;
using obstacles::Y;
using obstacles::Z;

// ---------------------------------------------------------------- LiftToFroLvl2

namespace {
// Entry i belongs to element i of `Steps`. The outer lifts trade places between 0 and -60, while
// the middle one has -35 in both tables and so stays put once it has arrived.
constexpr float kLiftPoseA[3] = {0, -35, -60};
constexpr float kLiftPoseB[3] = {-60, -35, 0};
constexpr float kLiftDelay[3] = {0.2f, 0.5f, 0.3f};

void LiftStep(LiftToFroLvl2& self, const char* step, const float* pose, const char* next) {
  for (size_t i = 0; i < 3; ++i) {
    GameObject* g = Element(self, step, "Steps", self.Steps, i);
    // A missing lift ends the cycle, since the next step is not scheduled; lifts before it in the
    // list have already been sent off.
    if (!g) return;
    Request(self, *g, MoveTo(X(pose[i]), 2, Ease::InOutSine).Local().After(kLiftDelay[i]));
  }
  // The slowest lift needs 2.5 s (0.5 of delay and 2 of motion), so all are at rest for at least
  // 0.5 s before they turn back.
  self.CallLater(next, 3);
}
}  // namespace

// A virtual call: the subclass's own first step runs.
void StepsPiece::Start() { AfterStat1(); }
void StepsPiece::Reflect(engine::Reflector& r) {
  r.f("Steps", Steps);
  r.m("AfterStat1", &StepsPiece::AfterStat1);
  r.m("AfterStat2", &StepsPiece::AfterStat2);
}

void LiftToFroLvl2::AfterStat1() { LiftStep(*this, "AfterStat1", kLiftPoseA, "AfterStat2"); }
void LiftToFroLvl2::AfterStat2() { LiftStep(*this, "AfterStat2", kLiftPoseB, "AfterStat1"); }

// ---------------------------------------------------------------- single plates

void MeveStep::Start() { AfterStat1(); }
// The return is due after 2 s, just as the stroke ends, so the plate swings without a pause. A
// full stroke is 14 units, from -7 to 7.
void MeveStep::AfterStat1() {
  StepThen(*this, Single(*this, "AfterStat1", "Step", Step),
           MoveTo(X(7), 2, Ease::InOutSine).Local().After(0), "AfterStat2", 2);
}
void MeveStep::AfterStat2() {
  StepThen(*this, Single(*this, "AfterStat2", "Step", Step),
           MoveTo(X(-7), 2, Ease::InOutSine).Local().After(0), "AfterStat1", 2);
}
void MeveStep::Reflect(engine::Reflector& r) {
  r.f("Step", Step);
  r.m("AfterStat1", &MeveStep::AfterStat1);
  r.m("AfterStat2", &MeveStep::AfterStat2);
}

void MoveSinglePlate::AfterStat1() {
  StepThen(*this, Element(*this, "AfterStat1", "Steps", Steps, 0),
           MoveTo(X(6), 2.5f, Ease::InOutSine).Local().After(0), "AfterStat2", 2.5f);
}
void MoveSinglePlate::AfterStat2() {
  StepThen(*this, Element(*this, "AfterStat2", "Steps", Steps, 0),
           MoveTo(X(-6), 2.5f, Ease::InOutSine).Local().After(0), "AfterStat1", 2.5f);
}

// Same rhythm as `MoveSinglePlate`, but 11 units a stroke, between 151.5 and 162.5, where that one
// covers 12.
void MovePlateTen::AfterStat1() {
  StepThen(*this, Element(*this, "AfterStat1", "Steps", Steps, 0),
           MoveTo(X(162.5f), 2.5f, Ease::InOutSine).Local().After(0), "AfterStat2", 2.5f);
}
void MovePlateTen::AfterStat2() {
  StepThen(*this, Element(*this, "AfterStat2", "Steps", Steps, 0),
           MoveTo(X(151.5f), 2.5f, Ease::InOutSine).Local().After(0), "AfterStat1", 2.5f);
}

namespace {
// Plate 0 moves along x and plate 1 along z, in the same 2.5 s: 10.3 units (-2.6 to 7.7) against
// 15 (-29 to -14). The single call at the end keeps them together; if either plate is missing it
// is not reached and the cycle stops.
void TwoPlatesStep(SinglePlateToFroLvl2& self, const char* step, float x0, float z1,
                   const char* next) {
  GameObject* g0 = Element(self, step, "Steps", self.Steps, 0);
  if (!g0) return;
  Request(self, *g0, MoveTo(X(x0), 2.5f, Ease::InOutSine).Local().After(0));
  GameObject* g1 = Element(self, step, "Steps", self.Steps, 1);
  if (!g1) return;
  Request(self, *g1, MoveTo(Z(z1), 2.5f, Ease::InOutSine).Local().After(0));
  self.CallLater(next, 2.5f);
}
}  // namespace

void SinglePlateToFroLvl2::AfterStat1() {
  TwoPlatesStep(*this, "AfterStat1", 7.7f, -29, "AfterStat2");
}
void SinglePlateToFroLvl2::AfterStat2() {
  TwoPlatesStep(*this, "AfterStat2", -2.6f, -14, "AfterStat1");
}

void ZdirMovePlate::Start() { AfterStat1(); }
// Linear easing gives a steady 4.4 units per second (11 units in 2.5 s) with an abrupt turn at
// each end.
void ZdirMovePlate::AfterStat1() {
  StepThen(*this, Single(*this, "AfterStat1", "Motham", Motham),
           MoveTo(Z(-177.5f), 2.5f, Ease::Linear).Local().After(0), "AfterStat2", 2.5f);
}
void ZdirMovePlate::AfterStat2() {
  StepThen(*this, Single(*this, "AfterStat2", "Motham", Motham),
           MoveTo(Z(-188.5f), 2.5f, Ease::Linear).Local().After(0), "AfterStat1", 2.5f);
}
void ZdirMovePlate::Reflect(engine::Reflector& r) {
  r.f("Motham", Motham);
  r.m("AfterStat1", &ZdirMovePlate::AfterStat1);
  r.m("AfterStat2", &ZdirMovePlate::AfterStat2);
}

// ---------------------------------------------------------------- completion chains

namespace {
// Both stages to local y `y`; each tween calls `next` when it ends (an identical request to a
// running tween is dropped by the tween facility, so the double entry moves nothing twice).
void StagesStep(StagesUpDown& self, const char* step, float y, const char* next) {
  // There is no timed call here: the 2 s tween sets the pace, so a full round takes 4 s.
  const StepTween t = MoveTo(Y(y), 2, Ease::Linear).Local().Then(next);
  for (size_t i = 0; i < 2; ++i) {
    GameObject* g = Element(self, step, "Steps", self.Steps, i);
    if (!g) return;
    Request(self, *g, t);
  }
}

}  // namespace

void StagesUpDown::AfterStat1() { StagesStep(*this, "AfterStat1", Up_Val, "AfterStat2"); }
void StagesUpDown::AfterStat2() { StagesStep(*this, "AfterStat2", Down_Val, "AfterStat1"); }
void StagesUpDown::Reflect(engine::Reflector& r) {
  // Keeps the base's registrations. Without them the step names that the tweens call on completion
  // would be unknown, and `Steps` would not be filled.
  StepsPiece::Reflect(r);
  r.f("Up_Val", Up_Val);
  r.f("Down_Val", Down_Val);
}

void PolePoses::Start() { LongDist(); }
// `kind_` selects which property the tween changes, so one pair of steps serves different pieces.
// A full round lasts 2.1 s plus `longTime_`: 0.6 s of waiting and the long stroke, then 0.5 s of
// waiting and 1 s back.
void PolePoses::LongDist() {
  if (GameObject* g = Single(*this, "LongDist", "Pole", Pole))
    Request(*this, *g,
            TweenTo(kind_, XYZ(x1, y1, z1), longTime_, Ease::Linear)
                .Local()
                .After(0.6f)
                .Then("ShortDist"));
}
void PolePoses::ShortDist() {
  if (GameObject* g = Single(*this, "ShortDist", "Pole", Pole))
    Request(*this, *g,
            TweenTo(kind_, XYZ(x2, y2, z2), 1, Ease::Linear).Local().After(0.5f).Then("LongDist"));
}
// The step pointers are virtual, so subclasses with their own steps, such as `HitHammer_Trig`, are
// reached by the same names.
void TwoPosePole::Reflect(engine::Reflector& r) {
  r.f("Pole", Pole);
  r.f("x1", x1);
  r.f("y1", y1);
  r.f("z1", z1);
  r.f("x2", x2);
  r.f("y2", y2);
  r.f("z2", z2);
  r.m("LongDist", &TwoPosePole::LongDist);
  r.m("ShortDist", &TwoPosePole::ShortDist);
}

// ---------------------------------------------------------------- BoxesScaleAi

void BoxesScaleAi::Start() { AfterStat1(); }
// Full size comes after 1.25 s (0.5 of delay and 0.75 of growth), which leaves 0.75 s before the
// shrinking starts.
void BoxesScaleAi::AfterStat1() {
  StepThen(*this, Element(*this, "AfterStat1", "GiftBoxes", GiftBoxes, 0),
           ScaleTo(Z(0.3f), 0.75f, Ease::InCirc).Local().After(0.5f), "AfterStat2", 2);
}
// Flat after 0.75 s, the box stays so for 1.75 s: the remaining 1.25 s of this step and the 0.5 s
// delay of the next growth.
void BoxesScaleAi::AfterStat2() {
  StepThen(*this, Element(*this, "AfterStat2", "GiftBoxes", GiftBoxes, 0),
           ScaleTo(Z(0), 0.75f, Ease::InCirc).Local().After(0), "AfterStat1", 2);
}
void BoxesScaleAi::Reflect(engine::Reflector& r) {
  r.f("GiftBoxes", GiftBoxes);
  r.m("AfterStat1", &BoxesScaleAi::AfterStat1);
  r.m("AfterStat2", &BoxesScaleAi::AfterStat2);
}

REGISTER_COMPONENT(LiftToFroLvl2);
REGISTER_COMPONENT(MeveStep);
REGISTER_COMPONENT(MoveSinglePlate);
REGISTER_COMPONENT(MovePlateTen);
REGISTER_COMPONENT(SinglePlateToFroLvl2);
REGISTER_COMPONENT(ZdirMovePlate);
REGISTER_COMPONENT(StagesUpDown);
REGISTER_COMPONENT(MoveToandFro);
REGISTER_COMPONENT(ScaleObject);
REGISTER_COMPONENT(BoxesScaleAi);
