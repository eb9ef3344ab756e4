// A sprite: an area of a texture with a pivot, drawn by UI images. Asset kind "sprites".
#pragma once

#include "engine/core/asset.h"
#include "engine/core/reflect.h"
#include "engine/math/rect.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite : public Asset {
 public:
  using Asset::Asset;

  // A sprite over `rect` (pixels) of `texture`, pivot relative to the rect (0..1), owned by the
  // asset store (until Runtime::Reset).
  static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f);

  Texture2D* texture() const { return texture_.get(); }
  void SetTexture(Texture2D* t) { texture_.Reset(t); }
  Rect rect() const { return rect_; }
  void SetRect(Rect r) { rect_ = r; }
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 p) { pivot_ = p; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

  // Asset data: "texture", "rect", "pivot", "pixelsPerUnit".
  void Reflect(Reflector& r) {
    r.f("texture", texture_);
    r.f("rect", rect_);
    r.f("pivot", pivot_);
    r.f("pixelsPerUnit", pixelsPerUnit_);
  }

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
