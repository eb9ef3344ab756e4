/*
 * Stores material properties by name. "_Color" and "_MainTex" go to dedicated members and other
 * names to maps, so SetColor("_Color", c) and color() share one value. Getters look names up
 * without inserting, while setters create the missing entry. Reflect covers the dedicated members
 * and the shader name, so map entries are not part of asset data.
 */
#include "engine/render/material.h"

#include "engine/core/reflect.h"
#include "engine/scene/assets.h"

namespace engine {

namespace {
bool IsMainColor(const std::string& p) { return p == "_Color"; }
bool IsMainTex(const std::string& p) { return p == "_MainTex"; }
}  // namespace

// The maps are copied by value, so later edits to the copy leave the source alone. Textures are
// copied as references: both materials point to the same Texture2D objects.
std::unique_ptr<Material> Material::Clone() const {
  auto m = std::make_unique<Material>(name() + " (Instance)");
  m->shader_ = shader_;
  m->color_ = color_;
  m->mainTexture_ = mainTexture_;
  m->mainOffset_ = mainOffset_;
  m->mainScale_ = mainScale_;
  m->colors_ = colors_;
  m->textures_ = textures_;
  return m;
}

Color Material::GetColor(const std::string& p) const {
  if (IsMainColor(p)) return color_;
  auto it = colors_.find(p);
  // A name that was not set reads as clear, not white.
  return it == colors_.end() ? Color::Clear() : it->second;
}
void Material::SetColor(const std::string& p, Color c) {
  if (IsMainColor(p))
    color_ = c;
  else
    colors_[p] = c;
}

Texture2D* Material::GetTexture(const std::string& p) const {
  if (IsMainTex(p)) return mainTexture_.get();
  auto it = textures_.find(p);
  return it == textures_.end() ? nullptr : it->second.texture.get();
}
// A null texture keeps the slot, so an offset and scale set under that name survive.
void Material::SetTexture(const std::string& p, Texture2D* t) {
  if (IsMainTex(p))
    mainTexture_.Reset(t);
  else
    textures_[p].texture.Reset(t);
}

Vector2 Material::GetTextureOffset(const std::string& p) const {
  if (IsMainTex(p)) return mainOffset_;
  auto it = textures_.find(p);
  return it == textures_.end() ? Vector2{0, 0} : it->second.offset;
}
void Material::SetTextureOffset(const std::string& p, Vector2 v) {
  if (IsMainTex(p))
    mainOffset_ = v;
  else
    textures_[p].offset = v;
}
Vector2 Material::GetTextureScale(const std::string& p) const {
  if (IsMainTex(p)) return mainScale_;
  auto it = textures_.find(p);
  return it == textures_.end() ? Vector2{1, 1} : it->second.scale;
}
void Material::SetTextureScale(const std::string& p, Vector2 v) {
  if (IsMainTex(p))
    mainScale_ = v;
  else
    textures_[p].scale = v;
}

REGISTER_ASSET_KIND(Material, "materials");

void Material::Reflect(Reflector& r) {
  r.f("shader", shader_);
  r.f("color", color_);
  r.f("mainTexture", mainTexture_);
  r.f("mainTextureOffset", mainOffset_);
  r.f("mainTextureScale", mainScale_);
}

}  // namespace engine
