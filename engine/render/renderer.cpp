/*
 * Keeps a renderer's material slots and the private copies made from them. materials_ holds
 * references to whatever is assigned, while instances_ owns the clones. Asking for a material
 * through material() or materials() swaps the clone into its slot, so sharedMaterial() returns it
 * afterwards.
 */
#include "engine/render/renderer.h"

#include "engine/scene/assets.h"

namespace engine {

Renderer::~Renderer() = default;

Material* Renderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_[0].get();
}

void Renderer::SetSharedMaterial(Material* m) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0].Reset(m);
}

// The slot must exist; callers check that. A material already found in instances_ is returned as
// it is, so repeated calls do not clone again.
Material* Renderer::Instance(size_t slot) {
  Material* shared = materials_[slot].get();
  if (!shared) return nullptr;
  for (auto& own : instances_)
    if (own.get() == shared) return shared;
  instances_.push_back(shared->Clone());
  Material* inst = instances_.back().get();
  materials_[slot].Reset(inst);
  return inst;
}

Material* Renderer::material() { return materials_.empty() ? nullptr : Instance(0); }

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  // Empty slots give nullptr entries, so indices match the slots.
  for (size_t i = 0; i < materials_.size(); ++i) out.push_back(Instance(i));
  return out;
}

void Renderer::Reflect(Reflector& r) {
  r.f("materials", materials_);
  r.f("shadowCastingMode", shadowCasting_);
  r.f("receiveShadows", receiveShadows_);
}

void SpriteRenderer::Reflect(Reflector& r) {
  Renderer::Reflect(r);
  r.f("sprite", sprite_);
  r.f("color", color_);
}

REGISTER_ASSET_KIND(Mesh, "meshes");
REGISTER_COMPONENT(MeshRenderer);
REGISTER_COMPONENT(MeshFilter);
REGISTER_COMPONENT(SpriteRenderer);

}  // namespace engine
