#include "obstacles/hammers.h"

using engine::GameObject;
using obstacles::StepTween;
using obstacles::TweenKind;

namespace {

StepTween Turn(std::optional<float> x, std::optional<float> y, std::optional<float> z, float time,
               std::optional<float> delay, bool local, const char* ease) {
  StepTween t;
  t.kind = TweenKind::Rotate;
  t.x = x;
  t.y = y;
  t.z = z;
  t.time = time;
  t.delay = delay;
  t.local = local;
  t.ease = ease;
  return t;
}

StepTween TurnX(float x, float time, std::optional<float> delay, bool local, const char* ease) {
  return Turn(x, std::nullopt, std::nullopt, time, delay, local, ease);
}

StepTween TurnZ(float z, float time, std::optional<float> delay, bool local, const char* ease) {
  return Turn(std::nullopt, std::nullopt, z, time, delay, local, ease);
}

// One target, one turn, then the other step after `after` (no timed call when `next` is empty).
void TurnStep(engine::Component& self, GameObject* target, const StepTween& t, const char* next,
              float after) {
  if (!target) return;
  obstacles::Request(self, *target, t);
  if (next) self.CallLater(next, after);
}

}  // namespace

// ---------------------------------------------------------------- RotateHorizon

void RotateHorizon::AfterStat1() {
  TurnStep(*this, obstacles::Element(*this, "AfterStat1", "Steps", Steps, 0),
           TurnX(80, 2, std::nullopt, true, "easeInSine"), "AfterStat2", 2);
}
void RotateHorizon::AfterStat2() {
  TurnStep(*this, obstacles::Element(*this, "AfterStat2", "Steps", Steps, 0),
           TurnX(100, 2, std::nullopt, true, "easeInSine"), "AfterStat1", 2);
}

// ---------------------------------------------------------------- SeaSawLvl3

namespace {
StepTween SeaSawTilt(float x, const char* next) {
  StepTween t = TurnX(x, 2, std::nullopt, true, "easeInSine");
  t.oncomplete = next;
  return t;
}
}  // namespace

void SeaSawLvl3::AfterStat1() {
  TurnStep(*this, obstacles::Element(*this, "AfterStat1", "Steps", Steps, 0),
           SeaSawTilt(80, "AfterStat2"), nullptr, 0);
}
void SeaSawLvl3::AfterStat2() {
  TurnStep(*this, obstacles::Element(*this, "AfterStat2", "Steps", Steps, 0),
           SeaSawTilt(100, "AfterStat1"), nullptr, 0);
}

// ---------------------------------------------------------------- hammers

void SwingHammer::Start() { CallLater("AfterStat1", 4); }
void SwingHammer::Reflect(engine::Reflector& r) {
  r.f("MySutthi", MySutthi);
  r.m("AfterStat1", &SwingHammer::AfterStat1);
  r.m("AfterStat2", &SwingHammer::AfterStat2);
}

void TwoSidesHammerHit::AfterStat1() {
  TurnStep(*this, obstacles::Single(*this, "AfterStat1", "MySutthi", MySutthi),
           TurnX(85, 0.6f, 0.0f, false, "easeInCirc"), "AfterStat2", 0.7f);
}
void TwoSidesHammerHit::AfterStat2() {
  TurnStep(*this, obstacles::Single(*this, "AfterStat2", "MySutthi", MySutthi),
           TurnX(275, 0.6f, 0.0f, false, "easeInCirc"), "AfterStat1", 0.7f);
}

void HammerLeftRight::AfterStat1() {
  TurnStep(*this, obstacles::Single(*this, "AfterStat1", "MySutthi", MySutthi),
           TurnX(0, 0.5f, 0.0f, false, "easeInCirc"), "AfterStat2", 0.7f);
}
void HammerLeftRight::AfterStat2() {
  TurnStep(*this, obstacles::Single(*this, "AfterStat2", "MySutthi", MySutthi),
           TurnX(85, 0.5f, 0.0f, false, "easeInCirc"), "AfterStat1", 0.7f);
}

// Strikes down (z 0), then lifts 1 s later (z 40) and strikes again 3.5 s after the lift.
void HammerRotate::Start() { AfterStat1(); }
void HammerRotate::AfterStat1() {
  TurnStep(*this, obstacles::Single(*this, "AfterStat1", "ThirigeSutthi", ThirigeSutthi),
           TurnZ(0, 0.75f, 0.0f, false, "easeInBack"), "AfterStat2", 1);
}
void HammerRotate::AfterStat2() {
  TurnStep(*this, obstacles::Single(*this, "AfterStat2", "ThirigeSutthi", ThirigeSutthi),
           TurnZ(40, 0.75f, 0.0f, false, "easeInBack"), "AfterStat1", 3.5f);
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
  GameObject* base = obstacles::Single(self, step, "Basement", self.Basement);
  if (!base) return;
  obstacles::Request(self, *base, TurnZ(z, 0.5f, std::nullopt, false, "easeOutSine"));
  GameObject* pole = obstacles::Single(self, step, "Pole", self.Pole);
  if (!pole) return;
  obstacles::Request(self, *pole, TurnZ(z, 0.5f, std::nullopt, true, "easeOutSine"));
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
  GameObject* right = obstacles::Single(*this, "AfterStat1", "RightSide", RightSide);
  if (!right) return;
  obstacles::Request(*this, *right, Turn(270, 0, 0, 0.5f, std::nullopt, false, "spring"));
  GameObject* left = obstacles::Single(*this, "AfterStat1", "LeftSide", LeftSide);
  if (!left) return;
  obstacles::Request(*this, *left, Turn(265, 180, 0, 0.5f, std::nullopt, false, "spring"));
}
void StartingGateAnim::AfterStat2() {}
void StartingGateAnim::Reflect(engine::Reflector& r) {
  r.f("RightSide", RightSide);
  r.f("LeftSide", LeftSide);
  r.m("AfterStat1", &StartingGateAnim::AfterStat1);
  r.m("AfterStat2", &StartingGateAnim::AfterStat2);
}

REGISTER_COMPONENT(RotateHorizon);
REGISTER_COMPONENT(SeaSawLvl3);
REGISTER_COMPONENT(TwoSidesHammerHit);
REGISTER_COMPONENT(HammerLeftRight);
REGISTER_COMPONENT(HammerRotate);
REGISTER_COMPONENT(LightPoleMove);
REGISTER_COMPONENT(StartingGateAnim);
