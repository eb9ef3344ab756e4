#include "obstacles/movers.h"

#include <string>

#include "engine/tween/tween.h"

using engine::GameObject;
using obstacles::Element;
using obstacles::Request;
using obstacles::Single;
using obstacles::StepTween;
using obstacles::TweenKind;

namespace obstacles {

namespace {

void MissingTarget(const engine::Component& self, const char* step, const std::string& what) {
  engine::Log::Error(engine::Describe(&self) + "." + step + ": " + what +
                     " is missing; the piece stops here");
}

}  // namespace

GameObject* Single(const engine::Component& self, const char* step, const char* field,
                   const Target& target) {
  GameObject* g = target.get();
  if (!g) MissingTarget(self, step, field);
  return g;
}

GameObject* Element(const engine::Component& self, const char* step, const char* field,
                    const Targets& array, size_t index) {
  GameObject* g = index < array.size() ? array[index].get() : nullptr;
  if (!g) MissingTarget(self, step, std::string(field) + "[" + std::to_string(index) + "]");
  return g;
}

void Request(engine::Component& self, GameObject& target, const StepTween& t) {
  engine::TweenArgs args;
  if (t.x) args.Set("x", *t.x);
  if (t.y) args.Set("y", *t.y);
  if (t.z) args.Set("z", *t.z);
  args.Set("time", t.time);
  if (t.delay) args.Set("delay", *t.delay);
  if (t.local) args.Set("islocal", true);
  args.Set("easetype", t.ease);
  if (t.oncomplete) {
    args.Set("oncomplete", t.oncomplete);
    args.Set("oncompletetarget", &self.gameObject());
  }
  try {
    switch (t.kind) {
      case TweenKind::Move:
        engine::Tween::MoveTo(&target, args);
        break;
      case TweenKind::Rotate:
        engine::Tween::RotateTo(&target, args);
        break;
      case TweenKind::Scale:
        engine::Tween::ScaleTo(&target, args);
        break;
    }
  } catch (const engine::ScriptError& e) {
    engine::Log::Error(engine::Describe(&self) + ": " + e.what());
  }
}

void StartSpin(engine::Component& self, const char* method, float delay) {
  self.CallRepeating(method, delay, engine::Time::deltaTime());
}

void Spin(const engine::Component& self, const char* method, const char* field,
          const Targets& array, engine::Vector3 euler) {
  for (size_t i = 0; i < array.size(); ++i) {
    GameObject* g = Element(self, method, field, array, i);
    if (!g) return;
    g->transform().Rotate(euler);
  }
}

}  // namespace obstacles

namespace {

// The common requests of the movers: a move or scale of one object, local, no completion.
StepTween MoveX(float x, float time, std::optional<float> delay, const char* ease) {
  StepTween t;
  t.x = x;
  t.time = time;
  t.delay = delay;
  t.local = true;
  t.ease = ease;
  return t;
}

StepTween MoveZ(float z, float time, std::optional<float> delay, const char* ease) {
  StepTween t = MoveX(0, time, delay, ease);
  t.x.reset();
  t.z = z;
  return t;
}

constexpr const char* kInOutSine = "easeInOutSine";

}  // namespace

// ---------------------------------------------------------------- LiftToFroLvl2

namespace {
constexpr float kLiftPoseA[3] = {0, -35, -60};
constexpr float kLiftPoseB[3] = {-60, -35, 0};
constexpr float kLiftDelay[3] = {0.2f, 0.5f, 0.3f};

void LiftStep(LiftToFroLvl2& self, const char* step, const float* pose, const char* next) {
  for (size_t i = 0; i < 3; ++i) {
    GameObject* g = Element(self, step, "Steps", self.Steps, i);
    if (!g) return;
    Request(self, *g, MoveX(pose[i], 2, kLiftDelay[i], kInOutSine));
  }
  self.CallLater(next, 3);
}
}  // namespace

void StepsPiece::Start() { AfterStat1(); }
void StepsPiece::Reflect(engine::Reflector& r) {
  r.f("Steps", Steps);
  r.m("AfterStat1", &StepsPiece::AfterStat1);
  r.m("AfterStat2", &StepsPiece::AfterStat2);
}

void LiftToFroLvl2::AfterStat1() { LiftStep(*this, "AfterStat1", kLiftPoseA, "AfterStat2"); }
void LiftToFroLvl2::AfterStat2() { LiftStep(*this, "AfterStat2", kLiftPoseB, "AfterStat1"); }

// ---------------------------------------------------------------- single plates

namespace {
// One target, one move, then the other step after `period`.
void SingleStep(engine::Component& self, GameObject* target, const StepTween& t, const char* next,
                float period) {
  if (!target) return;
  Request(self, *target, t);
  self.CallLater(next, period);
}
}  // namespace

void MeveStep::Start() { AfterStat1(); }
void MeveStep::AfterStat1() {
  SingleStep(*this, Single(*this, "AfterStat1", "Step", Step), MoveX(7, 2, 0.0f, kInOutSine),
             "AfterStat2", 2);
}
void MeveStep::AfterStat2() {
  SingleStep(*this, Single(*this, "AfterStat2", "Step", Step), MoveX(-7, 2, 0.0f, kInOutSine),
             "AfterStat1", 2);
}
void MeveStep::Reflect(engine::Reflector& r) {
  r.f("Step", Step);
  r.m("AfterStat1", &MeveStep::AfterStat1);
  r.m("AfterStat2", &MeveStep::AfterStat2);
}

void MoveSinglePlate::AfterStat1() {
  SingleStep(*this, Element(*this, "AfterStat1", "Steps", Steps, 0),
             MoveX(6, 2.5f, 0.0f, kInOutSine), "AfterStat2", 2.5f);
}
void MoveSinglePlate::AfterStat2() {
  SingleStep(*this, Element(*this, "AfterStat2", "Steps", Steps, 0),
             MoveX(-6, 2.5f, 0.0f, kInOutSine), "AfterStat1", 2.5f);
}

void MovePlateTen::AfterStat1() {
  SingleStep(*this, Element(*this, "AfterStat1", "Steps", Steps, 0),
             MoveX(162.5f, 2.5f, 0.0f, kInOutSine), "AfterStat2", 2.5f);
}
void MovePlateTen::AfterStat2() {
  SingleStep(*this, Element(*this, "AfterStat2", "Steps", Steps, 0),
             MoveX(151.5f, 2.5f, 0.0f, kInOutSine), "AfterStat1", 2.5f);
}

namespace {
void TwoPlatesStep(SinglePlateToFroLvl2& self, const char* step, float x0, float z1,
                   const char* next) {
  GameObject* g0 = Element(self, step, "Steps", self.Steps, 0);
  if (!g0) return;
  Request(self, *g0, MoveX(x0, 2.5f, 0.0f, kInOutSine));
  GameObject* g1 = Element(self, step, "Steps", self.Steps, 1);
  if (!g1) return;
  Request(self, *g1, MoveZ(z1, 2.5f, 0.0f, kInOutSine));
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
void ZdirMovePlate::AfterStat1() {
  SingleStep(*this, Single(*this, "AfterStat1", "Motham", Motham),
             MoveZ(-177.5f, 2.5f, 0.0f, "linear"), "AfterStat2", 2.5f);
}
void ZdirMovePlate::AfterStat2() {
  SingleStep(*this, Single(*this, "AfterStat2", "Motham", Motham),
             MoveZ(-188.5f, 2.5f, 0.0f, "linear"), "AfterStat1", 2.5f);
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
  StepTween t;
  t.y = y;
  t.time = 2;
  t.local = true;
  t.ease = "linear";
  t.oncomplete = next;
  for (size_t i = 0; i < 2; ++i) {
    GameObject* g = Element(self, step, "Steps", self.Steps, i);
    if (!g) return;
    Request(self, *g, t);
  }
}

StepTween Pose(TweenKind kind, float x, float y, float z, float time, float delay,
               const char* next) {
  StepTween t;
  t.kind = kind;
  t.x = x;
  t.y = y;
  t.z = z;
  t.time = time;
  t.delay = delay;
  t.local = true;
  t.ease = "linear";
  t.oncomplete = next;
  return t;
}
}  // namespace

void StagesUpDown::AfterStat1() { StagesStep(*this, "AfterStat1", Up_Val, "AfterStat2"); }
void StagesUpDown::AfterStat2() { StagesStep(*this, "AfterStat2", Down_Val, "AfterStat1"); }
void StagesUpDown::Reflect(engine::Reflector& r) {
  StepsPiece::Reflect(r);
  r.f("Up_Val", Up_Val);
  r.f("Down_Val", Down_Val);
}

void PolePoses::Start() { LongDist(); }
void PolePoses::LongDist() {
  if (GameObject* g = Single(*this, "LongDist", "Pole", Pole))
    Request(*this, *g, Pose(kind_, x1, y1, z1, longTime_, 0.6f, "ShortDist"));
}
void PolePoses::ShortDist() {
  if (GameObject* g = Single(*this, "ShortDist", "Pole", Pole))
    Request(*this, *g, Pose(kind_, x2, y2, z2, 1, 0.5f, "LongDist"));
}
void PolePoses::Reflect(engine::Reflector& r) {
  r.f("Pole", Pole);
  r.f("x1", x1);
  r.f("y1", y1);
  r.f("z1", z1);
  r.f("x2", x2);
  r.f("y2", y2);
  r.f("z2", z2);
  r.m("LongDist", &PolePoses::LongDist);
  r.m("ShortDist", &PolePoses::ShortDist);
}

// ---------------------------------------------------------------- BoxesScaleAi

namespace {
StepTween BoxScale(float z, float delay) {
  StepTween t;
  t.kind = TweenKind::Scale;
  t.z = z;
  t.time = 0.75f;
  t.delay = delay;
  t.local = true;  // carried by the request; a scale is always local
  t.ease = "easeInCirc";
  return t;
}
}  // namespace

void BoxesScaleAi::Start() { AfterStat1(); }
void BoxesScaleAi::AfterStat1() {
  SingleStep(*this, Element(*this, "AfterStat1", "GiftBoxes", GiftBoxes, 0), BoxScale(0.3f, 0.5f),
             "AfterStat2", 2);
}
void BoxesScaleAi::AfterStat2() {
  SingleStep(*this, Element(*this, "AfterStat2", "GiftBoxes", GiftBoxes, 0), BoxScale(0, 0),
             "AfterStat1", 2);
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
