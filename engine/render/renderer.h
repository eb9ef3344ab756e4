// Renderers (what draws an object: enabled flag, material list, shadow casting), meshes, mesh
// filters and sprite renderers (a sprite drawn in the world). A model for the viewer and for tests; nothing is drawn here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// A mesh asset (kind "meshes"), known by name ("Sphere", "Cube", or a model's name).
class Mesh : public Asset {
 public:
  using Asset::Asset;
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  void Reflect(Reflector& r) {
    r.f("vertices", vertices);
    r.f("triangles", triangles);
  }
};

class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  // The first material as assigned (shared with other renderers), or nullptr.
  Material* sharedMaterial() const;
  void SetSharedMaterial(Material* m);
  const std::vector<Ref<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<Ref<Material>> m) { materials_ = std::move(m); }

  // This renderer's own copy of the first material: made from the shared one at the first call
  // and used from then on (also by sharedMaterial()). nullptr when there is no material.
  Material* material();
  // Own copies of every material (made as needed).
  std::vector<Material*> materials();
  // Assigns a material to slot 0 as it is (no copy).
  void SetMaterial(Material* m) { SetSharedMaterial(m); }

  ShadowCastingMode shadowCastingMode() const { return shadowCasting_; }
  void SetShadowCastingMode(ShadowCastingMode m) { shadowCasting_ = m; }
  bool receiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool on) { receiveShadows_ = on; }

  // Scene data: "materials", "shadowCastingMode", "receiveShadows".
  void Reflect(Reflector& r) override;

 private:
  Material* Instance(size_t slot);
  std::vector<Ref<Material>> materials_;
  std::vector<std::unique_ptr<Material>> instances_;
  ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
  bool receiveShadows_ = true;
};

class MeshRenderer : public Renderer {};

class MeshFilter : public Component {
 public:
  Mesh* mesh() const { return mesh_.get(); }
  void SetMesh(Mesh* m) { mesh_.Reset(m); }
  Mesh* sharedMesh() const { return mesh_.get(); }
  void SetSharedMesh(Mesh* m) { mesh_.Reset(m); }
  // Scene data: "mesh".
  void Reflect(Reflector& r) override { r.f("mesh", mesh_); }

 private:
  Ref<Mesh> mesh_;
};

// A sprite drawn in the world at its object's place, tinted by a colour.
class SpriteRenderer : public Renderer {
 public:
  Sprite* sprite() const { return sprite_.get(); }
  void SetSprite(Sprite* s) { sprite_.Reset(s); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

  // Scene data: the renderer's fields, "sprite", "color".
  void Reflect(Reflector& r) override;

 private:
  Ref<Sprite> sprite_;
  Color color_ = Color::White();
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ShadowCastingMode, "Off", "On", "TwoSided", "ShadowsOnly")
