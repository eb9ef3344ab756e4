/*
 * Turns the tween steps described by the pieces into engine requests and finds their targets. A
 * piece builds a `StepTween` by value, looks up its target with `Single` or `Element`, and passes
 * both to `Request` or `StepThen`. Failures are logged rather than thrown: a null target tells the
 * caller to stop, while a tween fault lets the step go on.
 */
#include "obstacles/steps.h"

#include <string>

#include "engine/tween/tween.h"

namespace obstacles {

using engine::GameObject;

// Returns a changed copy, so a shared const pose can be chained from without being altered.
StepTween StepTween::Local() const {
  StepTween t = *this;
  t.local = true;
  return t;
}

StepTween StepTween::After(float seconds) const {
  StepTween t = *this;
  t.delay = seconds;
  return t;
}

StepTween StepTween::Then(const char* step) const {
  StepTween t = *this;
  // Only the pointer is stored, so the name must outlive the request; a string literal does.
  t.oncomplete = step;
  return t;
}

StepTween TweenTo(TweenKind kind, Axes to, float time, engine::Ease ease) {
  StepTween t;
  t.kind = kind;
  t.to = to;
  t.time = time;
  t.ease = ease;
  return t;
}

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
  // The bounds check comes first, so a short array is reported like an empty element, for example
  // as `Spheres[2]`.
  GameObject* g = index < array.size() ? array[index].get() : nullptr;
  if (!g) MissingTarget(self, step, std::string(field) + "[" + std::to_string(index) + "]");
  return g;
}

void Request(engine::Component& self, GameObject& target, const StepTween& t) {
  engine::TweenArgs args;
  // Tests whether the axis is set, not its value, so `Z(0)` still sends z as 0.
  if (t.to.x) args.Set("x", *t.to.x);
  if (t.to.y) args.Set("y", *t.to.y);
  if (t.to.z) args.Set("z", *t.to.z);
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

void StepThen(engine::Component& self, GameObject* target, const StepTween& t, const char* next,
              float period) {
  // Silent because `Single` and `Element` have already logged the missing target.
  if (!target) return;
  Request(self, *target, t);
  if (next) self.CallLater(next, period);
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
