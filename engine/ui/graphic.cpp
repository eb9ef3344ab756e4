/*
 * Runs alpha fades and pointer hit tests for UI elements and lists their scene fields.
 * CrossFadeAlpha only records a timed fade and passes the element to AddFade; the alpha moves in
 * StepFade, whose result tells the caller whether to go on.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // Also catches NaN, so StepFade can divide by a duration above zero.
  if (!(duration > 0)) {
    fade_.active = false;
    canvasAlpha_ = alpha;
    return;
  }
  // Starts from the current multiplier, so a fade that replaces a running one does not jump.
  fade_ = {true, canvasAlpha_, alpha, duration, 0, ignoreTimeScale};
  detail::AddFade(this);
}

bool Graphic::StepFade(float scaledDt, float unscaledDt) {
  if (!fade_.active) return false;
  fade_.elapsed += fade_.unscaled ? unscaledDt : scaledDt;
  // Fading from 1 to 0 over 0.5 seconds, 0.125 elapsed gives t = 0.25 and alpha 0.75.
  float t = math::Clamp01(fade_.elapsed / fade_.duration);
  canvasAlpha_ = fade_.from + (fade_.to - fade_.from) * t;
  if (t >= 1) fade_.active = false;
  return fade_.active;
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::Raycast(Vector2 sp) const {
  if (!raycastTarget_ || !isActiveAndEnabled()) return false;
  RectTransform* rt = rectTransform();
  return rt && RectTransformUtility::RectangleContainsScreenPoint(rt, sp);
}

void Graphic::Reflect(Reflector& r) {
  r.f("color", color_);
  r.f("raycastTarget", raycastTarget_);
}

void Image::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.f("sprite", sprite_);
  r.f("type", type_);
  r.f("fillMethod", fillMethod_);
  r.f("fillAmount", fillAmount_);
  r.f("fillOrigin", fillOrigin_);
  r.f("fillClockwise", fillClockwise_);
  r.f("preserveAspect", preserveAspect_);
}

void RawImage::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.f("texture", texture_);
  r.f("uvRect", uvRect_);
}

REGISTER_COMPONENT(Image);
REGISTER_COMPONENT(RawImage);

}  // namespace engine
