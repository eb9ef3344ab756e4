/*
 * Keeps the running tweens in one list, in the order made, and steps them once a frame after
 * routines. A UITween is only an id into that list, so a handle may outlive its tween, and its
 * setters then do nothing. Each step reads the element's position afresh and replaces one axis, so
 * X and Y tweens can run together on one element.
 */
#include "engine/ui/ui_tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

struct Rec {
  uint64_t id;
  Ref<RectTransform> target;
  int axis;  // 0 x, 1 y
  float to;
  float time;
  float delay = 0;
  UIEase ease = UIEase::Linear;
  float elapsed = 0;
  bool started = false;
  float from = 0;
};

struct TweenState {
  std::vector<Rec> recs;
  uint64_t next = 1;
};

TweenState& S() {
  static auto* s = new TweenState();
  return *s;
}

Rec* Find(uint64_t id) {
  for (auto& r : S().recs)
    if (r.id == id) return &r;
  return nullptr;
}

// Advances one tween; false when it is finished.
bool Step(Rec& r, float dt) {
  RectTransform* t = r.target.get();
  if (!t) return false;
  // With delay 0.5 and time 0.5, an elapsed 0.75 gives run 0.25, half of the way in time.
  r.elapsed += dt;
  if (r.elapsed < r.delay) return true;
  Vector2 p = t->anchoredPosition();
  if (!r.started) {
    r.started = true;
    r.from = r.axis == 0 ? p.x : p.y;
  }
  float run = r.elapsed - r.delay;
  // The negated test also ends a tween whose time is zero, negative or NaN, before the division
  // below. A finished tween lands exactly on its end value.
  bool done = !(r.time > 0) || run >= r.time;
  float v = done ? r.to : r.from + (r.to - r.from) * UIEaseValue(r.ease, run / r.time);
  (r.axis == 0 ? p.x : p.y) = v;
  t->SetAnchoredPosition(p);
  return !done;
}

class UiTweenSystem final : public EngineSystem {
 public:
  void AfterRoutines(float dt) override {
    if (!(dt > 0)) return;  // time scale 0 holds every tween and its delay
    auto& v = S().recs;
    // Tweens made by code running below wait for the next frame.
    size_t n = v.size();
    std::vector<uint64_t> finished;
    for (size_t i = 0; i < n && i < v.size(); ++i) {
      // Stepped as a copy, because code run by the step may add or cancel tweens and so move the
      // list's storage. The result is stored back by id, so a cancelled tween does not return.
      Rec r = v[i];
      bool alive = Step(r, dt);
      if (Rec* cur = Find(r.id)) *cur = r;
      if (!alive) finished.push_back(r.id);
    }
    // Removal waits until the loop is over, so the indices above stay in step with the list.
    std::erase_if(v, [&](const Rec& r) {
      return !r.target || std::find(finished.begin(), finished.end(), r.id) != finished.end();
    });
  }
  // The id counter is not reset, so a handle kept from before cannot reach a new tween.
  void OnReset() override { S().recs.clear(); }
};
UiTweenSystem g_system;
struct Registrar {
  Registrar() { Runtime::Get().AddSystem(&g_system); }
} g_registrar;

}  // namespace

float UIEaseValue(UIEase ease, float v) {
  // Sets the overshoot of both back curves: at v = 0.5 InBack gives about -0.088 and OutBack about
  // 1.088, so the element passes outside the span between start and end.
  constexpr float s = 1.70158f;
  switch (ease) {
    case UIEase::Linear:
      return v;
    case UIEase::InBack:
      return v * v * ((s + 1) * v - s);
    case UIEase::OutBack: {
      float u = v - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
  }
  return v;
}

UITween UITween::Make(RectTransform* element, int axis, float to, float time) {
  Rec r;
  r.id = S().next++;
  r.target.Reset(element);
  r.axis = axis;
  r.to = to;
  r.time = time;
  // With no element nothing is queued, yet the returned handle can still be chained.
  if (!element) {
    Log::Error("UITween: no element to move");
  } else {
    S().recs.push_back(r);
  }
  return UITween(r.id);
}

UITween UITween::MoveX(RectTransform* element, float to, float time) {
  return Make(element, 0, to, time);
}
UITween UITween::MoveY(RectTransform* element, float to, float time) {
  return Make(element, 1, to, time);
}

void UITween::Cancel(RectTransform* element) {
  std::erase_if(S().recs, [&](const Rec& r) { return r.target.get() == element; });
}

// Tweens still waiting out their delay are counted too.
int UITween::CountOn(const RectTransform* element) {
  int n = 0;
  for (auto& r : S().recs)
    if (r.target.get() == element) ++n;
  return n;
}

UITween& UITween::SetDelay(float seconds) {
  // Fixed once the tween has started, since moving the delay would shift its run time and make the
  // element jump. Negative or non-finite delays become 0.
  if (Rec* r = Find(id_); r && !r->started)
    r->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  return *this;
}

UITween& UITween::SetEase(UIEase ease) {
  if (Rec* r = Find(id_)) r->ease = ease;
  return *this;
}

}  // namespace engine
