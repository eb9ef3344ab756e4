// UI graphics: the drawn elements of a canvas. `Graphic` holds the colour (with alpha), the
// touch-catching switch (`raycastTarget`) and a separate alpha multiplier set by CrossFadeAlpha
// (an image's "alpha set at once"); the drawn alpha is color.a × canvasAlpha. Images show a
// sprite, optionally filled in part (fill amount and method); raw images show a texture.
// Each needs a RectTransform on its object to be laid out and hit.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/math/rect.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Catches pointer events (and blocks them from what lies below).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // Fades the alpha multiplier to `alpha` over `duration` seconds (scaled time unless
  // ignoreTimeScale); a duration of 0 or less sets it at once.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  float canvasAlpha() const { return canvasAlpha_; }
  float drawnAlpha() const { return color_.a * canvasAlpha_; }

  RectTransform* rectTransform() const;
  // The element catches a pointer at this screen point (active, enabled, catching, inside).
  bool Raycast(Vector2 screenPoint) const;

  // Advances a timed fade (the UI system); false when no fade is left.
  bool StepFade(float scaledDt, float unscaledDt);

  // Scene data: "color", "raycastTarget".
  void Reflect(Reflector& r) override;

 protected:
  Graphic() = default;
  Color color_ = Color::White();
  bool raycastTarget_ = true;

 private:
  float canvasAlpha_ = 1;
  struct Fade {
    bool active = false;
    float from = 1, to = 1, duration = 0, elapsed = 0;
    bool unscaled = false;
  } fade_;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  Sprite* sprite() const { return sprite_.get(); }
  void SetSprite(Sprite* s) { sprite_.Reset(s); }
  ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  // 0..1 (clamped), the part drawn when the type is Filled.
  float fillAmount() const { return math::Clamp01(fillAmount_); }
  void SetFillAmount(float v) { fillAmount_ = math::Clamp01(v); }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool on) { fillClockwise_ = on; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

  // Scene data: "color", "raycastTarget", "sprite", "type", "fillMethod", "fillAmount",
  // "fillOrigin", "fillClockwise", "preserveAspect".
  void Reflect(Reflector& r) override;

 private:
  Ref<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

class RawImage : public Graphic {
 public:
  Texture2D* texture() const { return texture_.get(); }
  void SetTexture(Texture2D* t) { texture_.Reset(t); }
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(Rect r) { uvRect_ = r; }

  // Scene data: "color", "raycastTarget", "texture", "uvRect".
  void Reflect(Reflector& r) override;

 private:
  Ref<Texture2D> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ImageType, "Simple", "Sliced", "Tiled", "Filled")
ENGINE_ENUM_NAMES(engine::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180",
                  "Radial360")
