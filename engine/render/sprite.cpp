/*
 * Creates sprites in code and registers their kind so that records can load them too.
 */
#include "engine/render/sprite.h"

#include "engine/scene/assets.h"

namespace engine {

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
  auto s = std::make_unique<Sprite>(texture ? texture->name() : std::string("Sprite"));
  s->texture_.Reset(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // Zero, negative and NaN all fail this test and give 100.
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return Assets::Add(std::move(s));
}

REGISTER_ASSET_KIND(Sprite, "sprites");

}  // namespace engine
