/*
 * Places the ball when the game scene starts, guided by static flags and object references. Awake
 * finds the objects by tag, then Start runs AfterStar, which reads the flags and moves the ball.
 * The three save-point flags outlive a scene load while the references are looked up anew, so a
 * flag set before a reload selects the matching object of the new scene.
 */
#include "core/savepoints.h"

#include "core/static_variables.h"

using engine::GameObject;

REGISTER_COMPONENT(Savepoints);

namespace {
GameObject* Tagged(const char* tag) { return GameObject::FindWithTag(tag); }
}  // namespace

void Savepoints::nosaves() { savepoint1 = savepoint2 = savepoint3 = noSavePoints = false; }

void Savepoints::ResetToStart() {
  savepoint1 = savepoint2 = savepoint3 = false;
  noSavePoints = true;
}

GameObject* Savepoints::ActiveSavePoint() {
  if (savepoint1) return savePointObj1.get();
  if (savepoint2) return savePointObj2.get();
  if (savepoint3) return savePointObj3.get();
  return nullptr;
}

void Savepoints::Reflect(engine::Reflector& r) {
  r.f("target", target);
  r.m("AfterStar", &Savepoints::AfterStar);
}

void Savepoints::Awake() {
  // Only this flag is cleared at creation; the three save-point flags keep their values for
  // AfterStar.
  noSavePoints = false;
  GameObject* ball = Tagged("Player");
  target.Reset(ball ? &ball->transform() : nullptr);
  savePointObj1.Reset(Tagged("SavePoint1"));
  savePointObj2.Reset(Tagged("SavePoint2"));
  savePointObj3.Reset(Tagged("SavePoint3"));
  savePointObj.Reset(Tagged("SaveBall"));
}

void Savepoints::Start() { AfterStar(); }

void Savepoints::AfterStar() {
  engine::Transform* ball = target.get();
  if (!ball) {
    engine::Log::Warning("Savepoints: no ball tagged \"Player\" to place");
    return;
  }
  if (!savepoint1 && !savepoint2 && !savepoint3) {
    // A level without a start object leaves the ball where the scene put it.
    if (GameObject* start = savePointObj.get()) {
      ball->SetPosition(start->transform().position());
    } else {
      engine::Log::Warning("Savepoints: the level has no start object tagged \"SaveBall\"");
    }
  }
  // Tested after the start placement, so that a ball reset by ResetToStart still goes to the start
  // object.
  if (noSavePoints) return;
  // Counted because ActiveSavePoint would hide a conflict: with flags 1 and 2 set it returns the
  // first, but the count is 2 and the ball stays put.
  int set = int{savepoint1} + int{savepoint2} + int{savepoint3};
  if (set != 1) return;
  GameObject* point = ActiveSavePoint();
  if (!point) {
    engine::Log::Warning("Savepoints: the active save point is not in the level");
    return;
  }
  ball->SetPosition(point->transform().position());
}

void Savepoints::ReflectStatics(engine::Reflector& r) {
  r.f("savepoint1", savepoint1);
  r.f("savepoint2", savepoint2);
  r.f("savepoint3", savepoint3);
  r.f("noSavePoints", noSavePoints);
  r.f("savePointObj1", savePointObj1);
  r.f("savePointObj2", savePointObj2);
  r.f("savePointObj3", savePointObj3);
  r.f("savePointObj", savePointObj);
}

nlohmann::json Savepoints::DumpStatics() { return DumpStaticFields(&ReflectStatics); }

void Savepoints::ResetStatics() {
  savepoint1 = savepoint2 = savepoint3 = noSavePoints = false;
  savePointObj1.Reset();
  savePointObj2.Reset();
  savePointObj3.Reset();
  savePointObj.Reset();
}
