// Materials: a colour and textures with offset and scale, by property name ("_Color",
// "_MainTex", ...). Shared materials are assets (kind "materials"); `Renderer::material()` makes
// a per-object copy.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/reflect.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"

namespace engine {

class Material : public Asset {
 public:
  explicit Material(std::string name = {}) : Asset(std::move(name)) {}

  // A copy of every property, named "<name> (Instance)".
  std::unique_ptr<Material> Clone() const;

  std::string shader() const { return shader_; }
  void SetShader(const std::string& s) { shader_ = s; }

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, Color c);

  Texture2D* mainTexture() const { return mainTexture_.get(); }
  void SetMainTexture(Texture2D* t) { mainTexture_.Reset(t); }
  Texture2D* GetTexture(const std::string& property) const;
  void SetTexture(const std::string& property, Texture2D* t);

  Vector2 mainTextureOffset() const { return mainOffset_; }
  void SetMainTextureOffset(Vector2 v) { mainOffset_ = v; }
  Vector2 mainTextureScale() const { return mainScale_; }
  void SetMainTextureScale(Vector2 v) { mainScale_ = v; }
  // Unset names read offset (0, 0) and scale (1, 1).
  Vector2 GetTextureOffset(const std::string& property) const;
  void SetTextureOffset(const std::string& property, Vector2 v);
  Vector2 GetTextureScale(const std::string& property) const;
  void SetTextureScale(const std::string& property, Vector2 v);

  // Asset data: "shader", "color", "mainTexture", "mainTextureOffset", "mainTextureScale".
  void Reflect(Reflector& r);

 private:
  struct TexSlot {
    Ref<Texture2D> texture;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
  };
  std::string shader_ = "Standard";
  Color color_ = Color::White();
  Ref<Texture2D> mainTexture_;
  Vector2 mainOffset_{0, 0};
  Vector2 mainScale_{1, 1};
  std::map<std::string, Color> colors_;      // other colour properties
  std::map<std::string, TexSlot> textures_;  // other texture properties
};

}  // namespace engine
