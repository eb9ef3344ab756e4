/*
 * Turns hammers, tilting steps, a light pole and the starting gate's doors by rotate tweens. A
 * step looks up its target, requests the tween and names the step to follow, which comes either
 * after a fixed delay or when the tween ends. Steps are named by string, so the names must match
 * those registered in `Reflect`. The starting gate is the exception: its step names no successor
 * and so runs once.
 */
#include "obstacles/hammers.h"

using engine::Ease;
using engine::GameObject;
using obstacles::Element;
using obstacles::Single;
using obstacles::StepThen;
using obstacles::TurnTo;
using obstacles::X;
using obstacles::XYZ;
using obstacles::Z;

// ---------------------------------------------------------------- RotateHorizon

void RotateHorizon::AfterStat1() {
  // The tween lasts as long as the wait before the next step, 2 s each, so the tilt reverses
  // without a rest. Only element 0 of `Steps` is turned.
  StepThen(*this, Element(*this, "AfterStat1", "Steps", Steps, 0),
           TurnTo(X(80), 2, Ease::InSine).Local(), "AfterStat2", 2);
}
void RotateHorizon::AfterStat2() {
  StepThen(*this, Element(*this, "AfterStat2", "Steps", Steps, 0),
           TurnTo(X(100), 2, Ease::InSine).Local(), "AfterStat1", 2);
}

// ---------------------------------------------------------------- SeaSawLvl3

void SeaSawLvl3::AfterStat1() {
  // No timed successor is given (`nullptr`, 0); `Then` hands over when the tilt ends, so the
  // rhythm follows the tween and not a separate clock.
  StepThen(*this, Element(*this, "AfterStat1", "Steps", Steps, 0),
           TurnTo(X(80), 2, Ease::InSine).Local().Then("AfterStat2"), nullptr, 0);
}
void SeaSawLvl3::AfterStat2() {
  StepThen(*this, Element(*this, "AfterStat2", "Steps", Steps, 0),
           TurnTo(X(100), 2, Ease::InSine).Local().Then("AfterStat1"), nullptr, 0);
}

// ---------------------------------------------------------------- hammers

void SwingHammer::Start() { CallLater("AfterStat1", 4); }
// The registered pointers name virtual methods, so a call by name reaches the subclass's step and
// the subclasses need no `Reflect` of their own.
void SwingHammer::Reflect(engine::Reflector& r) {
  r.f("MySutthi", MySutthi);
  r.m("AfterStat1", &SwingHammer::AfterStat1);
  r.m("AfterStat2", &SwingHammer::AfterStat2);
}

// The swing takes 0.6 s and the next step comes after 0.7 s, which leaves the hammer 0.1 s at rest
// on each side.
void TwoSidesHammerHit::AfterStat1() {
  StepThen(*this, Single(*this, "AfterStat1", "MySutthi", MySutthi),
           TurnTo(X(85), 0.6f, Ease::InCirc).After(0), "AfterStat2", 0.7f);
}
// From 85 the shorter arc to 275 is 170 degrees down through 0; the other way round would be 190.
void TwoSidesHammerHit::AfterStat2() {
  StepThen(*this, Single(*this, "AfterStat2", "MySutthi", MySutthi),
           TurnTo(X(275), 0.6f, Ease::InCirc).After(0), "AfterStat1", 0.7f);
}

// Here 0.5 s of swing within 0.7 s leaves 0.2 s of rest at each end.
void HammerLeftRight::AfterStat1() {
  StepThen(*this, Single(*this, "AfterStat1", "MySutthi", MySutthi),
           TurnTo(X(0), 0.5f, Ease::InCirc).After(0), "AfterStat2", 0.7f);
}
void HammerLeftRight::AfterStat2() {
  StepThen(*this, Single(*this, "AfterStat2", "MySutthi", MySutthi),
           TurnTo(X(85), 0.5f, Ease::InCirc).After(0), "AfterStat1", 0.7f);
}

// Strikes down (z 0), then lifts 1 s later (z 40) and strikes again 3.5 s after the lift.
void HammerRotate::Start() { AfterStat1(); }
// The blow takes 0.75 s of the 1 s before the lift, so the hammer lies down for 0.25 s. After
// lifting it waits up for 2.75 s (3.5 less 0.75).
void HammerRotate::AfterStat1() {
  StepThen(*this, Single(*this, "AfterStat1", "ThirigeSutthi", ThirigeSutthi),
           TurnTo(Z(0), 0.75f, Ease::InBack).After(0), "AfterStat2", 1);
}
void HammerRotate::AfterStat2() {
  StepThen(*this, Single(*this, "AfterStat2", "ThirigeSutthi", ThirigeSutthi),
           TurnTo(Z(40), 0.75f, Ease::InBack).After(0), "AfterStat1", 3.5f);
}
void HammerRotate::Reflect(engine::Reflector& r) {
  r.f("ThirigeSutthi", ThirigeSutthi);
  r.m("AfterStat1", &HammerRotate::AfterStat1);
  r.m("AfterStat2", &HammerRotate::AfterStat2);
}

// ---------------------------------------------------------------- LightPoleMove

namespace {
// The base turns in world z, the pole with it in local z.
void PoleStep(LightPoleMove& self, const char* step, float z, const char* next) {
  // A missing target returns before `CallLater`, which ends the cycle. Without a base nothing
  // turns; without a pole the base has already been asked to turn.
  GameObject* base = Single(self, step, "Basement", self.Basement);
  if (!base) return;
  obstacles::Request(self, *base, TurnTo(Z(z), 0.5f, Ease::OutSine));
  GameObject* pole = Single(self, step, "Pole", self.Pole);
  if (!pole) return;
  obstacles::Request(self, *pole, TurnTo(Z(z), 0.5f, Ease::OutSine).Local());
  // One call for both parts keeps them in step: 0.5 s of turning, then 1.3 s of rest.
  self.CallLater(next, 1.8f);
}
}  // namespace

void LightPoleMove::Start() { CallLater("AfterStat1", 3); }
void LightPoleMove::AfterStat1() { PoleStep(*this, "AfterStat1", 180, "AfterStat2"); }
void LightPoleMove::AfterStat2() { PoleStep(*this, "AfterStat2", 0, "AfterStat1"); }
void LightPoleMove::Reflect(engine::Reflector& r) {
  r.f("Basement", Basement);
  r.f("Pole", Pole);
  r.m("AfterStat1", &LightPoleMove::AfterStat1);
  r.m("AfterStat2", &LightPoleMove::AfterStat2);
}

// ---------------------------------------------------------------- StartingGateAnim

void StartingGateAnim::Start() { CallLater("AfterStat1", 2); }
void StartingGateAnim::AfterStat1() {
  // The right door comes first; if it is missing, the left one is not turned either.
  GameObject* right = Single(*this, "AfterStat1", "RightSide", RightSide);
  if (!right) return;
  obstacles::Request(*this, *right, TurnTo(XYZ(270, 0, 0), 0.5f, Ease::Spring));
  GameObject* left = Single(*this, "AfterStat1", "LeftSide", LeftSide);
  if (!left) return;
  obstacles::Request(*this, *left, TurnTo(XYZ(265, 180, 0), 0.5f, Ease::Spring));
}
void StartingGateAnim::AfterStat2() {}
void StartingGateAnim::Reflect(engine::Reflector& r) {
  r.f("RightSide", RightSide);
  r.f("LeftSide", LeftSide);
  r.m("AfterStat1", &StartingGateAnim::AfterStat1);
  r.m("AfterStat2", &StartingGateAnim::AfterStat2);
}

// `SwingHammer` is not registered: its steps are pure virtual, so no object of it can exist.
REGISTER_COMPONENT(RotateHorizon);
REGISTER_COMPONENT(SeaSawLvl3);
REGISTER_COMPONENT(TwoSidesHammerHit);
REGISTER_COMPONENT(HammerLeftRight);
REGISTER_COMPONENT(HammerRotate);
REGISTER_COMPONENT(LightPoleMove);
REGISTER_COMPONENT(StartingGateAnim);
