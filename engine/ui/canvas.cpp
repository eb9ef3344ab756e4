/*
 * Fits a UI tree to the screen. Compute turns the screen size into a scale and a canvas size;
 * Refresh caches both and, for a root canvas, writes them to the Transform. scaleFactor and size
 * read that cache and run Refresh themselves on first use, so layout may ask before Awake.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::SetReferenceResolution(Vector2 r) {
  // Written as a negated test so that NaN is turned away too.
  if (!(r.x > 0) || !(r.y > 0)) {
    Log::Warning(Describe(this) + ": reference resolution must be positive; kept");
    return;
  }
  referenceResolution_ = r;
}

void Canvas::SetMatchWidthOrHeight(float m) { match_ = math::Clamp01(m); }

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (p->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::Compute(float* scale, Vector2* size) const {
  float w = static_cast<float>(Screen::width());
  float h = static_cast<float>(Screen::height());
  Vector2 ref = referenceResolution_;
  if (!(ref.x > 0) || !(ref.y > 0)) ref = {1080, 1920};  // bad scene data
  // Reflect fills match_ directly from scene data, past the clamp in the setter.
  float m = math::Clamp01(match_);
  float logW = std::log2(w / ref.x);
  float logH = std::log2(h / ref.y);
  // A 540 x 1920 screen with the 1080 x 1920 reference has logs -1 and 0. Match 0 gives scale 0.5
  // and a 1080 x 3840 canvas, match 1 gives scale 1, and match 0.5 about 0.71.
  float s = std::exp2(logW + (logH - logW) * m);
  // A screen of zero width or height can give 0, infinity or NaN here, which would spoil the
  // divisions below.
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  *scale = s;
  *size = {w / s, h / s};
}

float Canvas::scaleFactor() const {
  if (!applied_) const_cast<Canvas*>(this)->Refresh();
  return appliedScale_;
}

Vector2 Canvas::size() const {
  if (!applied_) const_cast<Canvas*>(this)->Refresh();
  return appliedSize_;
}

void Canvas::Refresh() {
  float scale;
  Vector2 sz;
  Compute(&scale, &sz);
  bool changed = applied_ && (sz.x != appliedSize_.x || sz.y != appliedSize_.y);
  std::vector<std::pair<RectTransform*, Vector2>> keep;
  // Positions must be read while the old size is still cached, since they are derived from the
  // parent's rectangle.
  if (changed) {
    for (RectTransform* rt : gameObject().GetComponentsInChildren<RectTransform>(true))
      if (&rt->gameObject() != &gameObject()) keep.emplace_back(rt, rt->anchoredPosition());
  }
  // Set before the positions are restored: that calls size(), which would otherwise enter Refresh
  // again.
  applied_ = true;
  appliedSize_ = sz;
  appliedScale_ = scale;
  // A nested canvas only caches the numbers and leaves its Transform alone.
  if (!isRootCanvas()) return;
  Transform& t = transform();
  Vector3 pos{static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2, 0};
  if (t.position() != pos) t.SetPosition(pos);
  if (t.localScale() != Vector3{scale, scale, scale}) t.SetLocalScale({scale, scale, scale});
  if (t.localRotation() != Quaternion::Identity()) t.SetLocalRotation(Quaternion::Identity());
  for (auto& [rt, ap] : keep) rt->SetAnchoredPosition(ap);
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : detail::UiCanvases())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return out;
}

void Canvas::Awake() { Refresh(); }
void Canvas::OnEnable() { detail::RegisterCanvas(this, true); }
void Canvas::OnDisable() { detail::RegisterCanvas(this, false); }

void Canvas::Reflect(Reflector& r) {
  r.f("referenceResolution", referenceResolution_);
  r.f("matchWidthOrHeight", match_);
  r.f("sortingOrder", sortingOrder_);
}

REGISTER_COMPONENT(Canvas);

}  // namespace engine
