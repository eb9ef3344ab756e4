/*
 * Sends rows of pieces to and fro with a stagger by index. A step requests one delayed tween per
 * element and then books its opposite step by name after a fixed period, whether or not the tweens
 * have ended. That booking is all that keeps a piece moving: if an element is missing, those
 * before it still get their tween, but no further step follows. The `RockRow` pieces differ just
 * in their constants, while the others pass their own targets, delays and periods to the same
 * helper.
 */
#include "obstacles/rows.h"

using engine::Ease;
using engine::GameObject;
using obstacles::MoveTo;
using obstacles::StepTween;
using obstacles::X;
using obstacles::Z;

namespace {

// The delay of element i, (a * i + b) / d seconds, in single precision.
struct IndexDelay {
  // `d` must not be 0. With {2, 2, 5}, elements 0, 1 and 2 wait 0.4, 0.8 and 1.2 s.
  float a, b, d;
  float of(size_t i) const { return (a * static_cast<float>(i) + b) / d; }
};

// Requests `t` for every element of `row` with the element's delay; false when an element is
// missing (the step stops there, after an error line).
bool RequestRow(engine::Component& self, const char* step, const char* field,
                const obstacles::Targets& row, StepTween t, IndexDelay delay) {
  for (size_t i = 0; i < row.size(); ++i) {
    GameObject* g = obstacles::Element(self, step, field, row, i);
    if (!g) return false;
    // `t` is this function's own copy, so the delay can be overwritten for each element without
    // touching the caller's shared constant.
    t.delay = delay.of(i);
    obstacles::Request(self, *g, t);
  }
  return true;
}

void RowStep(engine::Component& self, const char* step, const char* field,
             const obstacles::Targets& row, const StepTween& t, IndexDelay delay, const char* next,
             float period) {
  // An empty row counts as success, so its steps go on calling each other with nothing to move.
  if (RequestRow(self, step, field, row, t, delay)) self.CallLater(next, period);
}

}  // namespace

// ---------------------------------------------------------------- RockRow

namespace obstacles {
// What tells one `RockRow` piece from another: `a` is the tween of AfterStat1 and `b` that of
// AfterStat2. Both share one delay rule and one period.
struct RowMotion {
  StepTween a, b;
  IndexDelay delay;
  float period;
};
}  // namespace obstacles

void RockRow::Start() { AfterStat1(); }
void RockRow::AfterStat1() {
  RowStep(*this, "AfterStat1", "Rocks", Rocks, motion_->a, motion_->delay, "AfterStat2",
          motion_->period);
}
void RockRow::AfterStat2() {
  RowStep(*this, "AfterStat2", "Rocks", Rocks, motion_->b, motion_->delay, "AfterStat1",
          motion_->period);
}
void RockRow::Reflect(engine::Reflector& r) {
  r.f("Rocks", Rocks);
  // These names must match the strings the steps pass to RowStep, or the timed call cannot find
  // its target.
  r.m("AfterStat1", &RockRow::AfterStat1);
  r.m("AfterStat2", &RockRow::AfterStat2);
}

namespace {
using obstacles::RowMotion;
// The period equals the tween time, and both directions use the same delays, so an element's moves
// join up. Element 0 waits 0.4 s and moves until 2.9 s; the next step comes at 2.5 s and its 0.4 s
// delay also ends at 2.9 s. Change the duration and the period together to keep this.
const RowMotion kStepsMovingThreadT{MoveTo(X(-285), 2.5f, Ease::InSine).Local(),
                                    MoveTo(X(-338), 2.5f, Ease::InSine).Local(),
                                    {2, 2, 5},
                                    2.5f};
const RowMotion kStepsMovingThread{MoveTo(X(72), 2.5f, Ease::InSine).Local(),
                                   MoveTo(X(27), 2.5f, Ease::InSine).Local(),
                                   {2, 2, 5},
                                   2.5f};
const RowMotion kMoveThreadPlates{MoveTo(X(-62), 2.5f, Ease::InSine).Local(),
                                  MoveTo(X(-70), 2.5f, Ease::InSine).Local(),
                                  {2, 2, 5},
                                  2.5f};
const RowMotion kThreadsStepsMove{MoveTo(X(-0.77f), 3, Ease::InSine).Local(),
                                  MoveTo(X(0.77f), 3, Ease::InSine).Local(),
                                  {2, 2, 5},
                                  3};
// With `b` at 0 the first element leaves at once, and the others follow 0.4 s apart.
const RowMotion kStepsPianoMove{MoveTo(X(-0.6f), 2.5f, Ease::InSine).Local(),
                                MoveTo(X(0.9f), 2.5f, Ease::InSine).Local(),
                                {2, 0, 5},
                                2.5f};
// The one motion of these six whose tweens have no `Local()` call. Its delays are 2, 3 and 4 s for
// the first three elements.
const RowMotion kStepsToandFro{
    MoveTo(X(1.2f), 2.5f, Ease::InSine), MoveTo(X(-1.2f), 2.5f, Ease::InSine), {1, 2, 1}, 2.5f};
}  // namespace

StepsMovingThreadT::StepsMovingThreadT() : RockRow(kStepsMovingThreadT) {}
StepsMovingThread::StepsMovingThread() : RockRow(kStepsMovingThread) {}
MoveThreadPlates::MoveThreadPlates() : RockRow(kMoveThreadPlates) {}
ThreadsStepsMove::ThreadsStepsMove() : RockRow(kThreadsStepsMove) {}
StepsPianoMove::StepsPianoMove() : RockRow(kStepsPianoMove) {}
StepsToandFro::StepsToandFro() : RockRow(kStepsToandFro) {}

// ---------------------------------------------------------------- platesmove

namespace {
const StepTween kplatesmoveA = MoveTo(X(-0.4f), 2.5f, Ease::InSine).Local();
const StepTween kplatesmoveB = MoveTo(X(0.4f), 2.5f, Ease::InSine).Local();
// Gives delays of 1, 3 and 5 s. From element 1 on, the delay is longer than the 2.5 s period, so
// the opposite step makes its request while the earlier tween is still waiting.
constexpr IndexDelay kplatesmoveDelay{2, 1, 1};
}  // namespace

void platesmove::AfterStat1() {
  RowStep(*this, "AfterStat1", "Steps", Steps, kplatesmoveA, kplatesmoveDelay, "AfterStat2", 2.5f);
}
void platesmove::AfterStat2() {
  RowStep(*this, "AfterStat2", "Steps", Steps, kplatesmoveB, kplatesmoveDelay, "AfterStat1", 2.5f);
}

// ---------------------------------------------------------------- SeaSawMove

namespace {
// The two angles lie 10 degrees to either side of 90, which is the middle of the tilt.
const StepTween kSeaSawMoveA = obstacles::TurnTo(X(80), 2, Ease::InSine).Local();
const StepTween kSeaSawMoveB = obstacles::TurnTo(X(100), 2, Ease::InSine).Local();
// Gives delays of 6, 8 and 10 s, so even element 0 waits longer than the 2 s between steps.
constexpr IndexDelay kSeaSawMoveDelay{2, 6, 1};
}  // namespace

void SeaSawMove::Start() { AfterStat1(); }
void SeaSawMove::AfterStat1() {
  RowStep(*this, "AfterStat1", "Plates", Plates, kSeaSawMoveA, kSeaSawMoveDelay, "AfterStat2", 2);
}
void SeaSawMove::AfterStat2() {
  RowStep(*this, "AfterStat2", "Plates", Plates, kSeaSawMoveB, kSeaSawMoveDelay, "AfterStat1", 2);
}
void SeaSawMove::Reflect(engine::Reflector& r) {
  r.f("Plates", Plates);
  r.m("AfterStat1", &SeaSawMove::AfterStat1);
  r.m("AfterStat2", &SeaSawMove::AfterStat2);
}

// ---------------------------------------------------------------- Platesmovewithboxe

namespace {
constexpr IndexDelay kPlatesWithBoxDelay{2, 6, 1};

}  // namespace

void Platesmovewithboxe::AfterStat1() {
  // The tween is built from the fields at each step, so a changed target or `time` counts from the
  // next step on. Only this step uses `time`; the other has a fixed 3 s.
  RowStep(*this, "AfterStat1", "Steps", Steps,
          MoveTo(obstacles::XYZ(x, y, z), time, Ease::Linear).Local(), kPlatesWithBoxDelay,
          "AfterStat2", 3);
}
// Step B sends the plates to the same point as step A: once there, they stay.
void Platesmovewithboxe::AfterStat2() {
  RowStep(*this, "AfterStat2", "Steps", Steps,
          MoveTo(obstacles::XYZ(x, y, z), 3, Ease::Linear).Local(), kPlatesWithBoxDelay,
          "AfterStat1", 3);
}
void Platesmovewithboxe::Reflect(engine::Reflector& r) {
  // The base call registers `Steps` and the two step names; without it the timed calls would find
  // no method.
  StepsPiece::Reflect(r);
  r.f("time", time);
  r.f("x", x);
  r.f("y", y);
  r.f("z", z);
}

// ---------------------------------------------------------------- SinglePalteMoveLvl5

namespace {
constexpr IndexDelay kWaterStepDelay{2, 6, 1};

// The plate (`Steps` element 0) along local z, then the water steps along local x.
void PlateAndWaterStep(SinglePalteMoveLvl5& self, const char* step, float plateZ, float waterX,
                       const char* next) {
  // The plate is checked before anything is requested, so without it the water steps do not move
  // either and the chain ends.
  GameObject* plate = obstacles::Element(self, step, "Steps", self.Steps, 0);
  if (!plate) return;
  obstacles::Request(self, *plate, MoveTo(Z(plateZ), 2.5f, Ease::InOutSine).Local().After(0));
  // Only the water row books the next step. If one of its elements is missing, the plate still
  // finishes this move but gets no other; if the row is empty, the plate keeps going. The plate
  // leaves at once, the water steps after 6, 8, 10 s and so on.
  RowStep(self, step, "WaterSteps", self.WaterSteps, MoveTo(X(waterX), 2.5f, Ease::InSine).Local(),
          kWaterStepDelay, next, 2.5f);
}
}  // namespace

void SinglePalteMoveLvl5::AfterStat1() {
  PlateAndWaterStep(*this, "AfterStat1", 15.4f, -0.75f, "AfterStat2");
}
void SinglePalteMoveLvl5::AfterStat2() {
  PlateAndWaterStep(*this, "AfterStat2", 25.4f, 0.75f, "AfterStat1");
}
void SinglePalteMoveLvl5::Reflect(engine::Reflector& r) {
  StepsPiece::Reflect(r);
  r.f("WaterSteps", WaterSteps);
}

// ---------------------------------------------------------------- BoxesUpDown

void BoxesUpDown::Start() { AfterStat1(); }
void BoxesUpDown::AfterStat1() {
  // With `a` at 0 the index drops out, so all boxes wait `lag` seconds and move together. A move
  // takes 0.5 s of the 1.5 s period, which leaves a rest of 1 s between moves whatever the lag, as
  // long as it stays the same.
  RowStep(*this, "AfterStat1", "Boxes", Boxes, MoveTo(Z(-0.75f), 0.5f, Ease::Spring).Local(),
          IndexDelay{0, lag, 1}, "AfterStat2", 1.5f);
}
void BoxesUpDown::AfterStat2() {
  RowStep(*this, "AfterStat2", "Boxes", Boxes, MoveTo(Z(0.5f), 0.5f, Ease::Spring).Local(),
          IndexDelay{0, lag, 1}, "AfterStat1", 1.5f);
}
void BoxesUpDown::Reflect(engine::Reflector& r) {
  r.f("Boxes", Boxes);
  r.f("lag", lag);
  r.m("AfterStat1", &BoxesUpDown::AfterStat1);
  r.m("AfterStat2", &BoxesUpDown::AfterStat2);
}

REGISTER_COMPONENT(StepsMovingThreadT);
REGISTER_COMPONENT(StepsMovingThread);
REGISTER_COMPONENT(MoveThreadPlates);
REGISTER_COMPONENT(ThreadsStepsMove);
REGISTER_COMPONENT(StepsPianoMove);
REGISTER_COMPONENT(platesmove);
REGISTER_COMPONENT(StepsToandFro);
REGISTER_COMPONENT(SeaSawMove);
REGISTER_COMPONENT(Platesmovewithboxe);
REGISTER_COMPONENT(SinglePalteMoveLvl5);
REGISTER_COMPONENT(BoxesUpDown);
