/*
 * Each frame both components turn the object's world scale into a texture scale for the renderer's
 * material. IPAutoTile also remembers the values it last applied, to skip frames with nothing to
 * do.
 */
#include "puzzlekit/ip_auto_tile.h"

#include "engine/render/renderer.h"
#include "puzzlekit/kit.h"

REGISTER_COMPONENT(IPAutoTile);
REGISTER_COMPONENT(IPAutoTilePreview);

namespace {
// The y scale plays no part: a scale of (4, 1, 2) with tileScale 0.5 gives (2, 1).
engine::Vector2 Tiling(const engine::Transform& t, float tileScale) {
  engine::Vector3 s = t.lossyScale();
  return {s.x * tileScale, s.z * tileScale};
}
}  // namespace

void IPAutoTile::Reflect(engine::Reflector& r) { r.f("tileScale", tileScale); }

void IPAutoTile::Update() {
  engine::Vector3 scale = transform().lossyScale();
  if (kit::Arrived(scale, prevScale) && tileScale == prevTileScale) return;
  auto* renderer = GetComponent<engine::Renderer>();
  engine::Material* own = renderer ? renderer->material() : nullptr;
  // Leaving before the previous values are stored makes the next frame try again, so a material
  // that turns up later still gets its tiling.
  if (!own) return;
  own->SetMainTextureScale(Tiling(transform(), tileScale));
  prevScale = scale;
  prevTileScale = tileScale;
}

void IPAutoTilePreview::Reflect(engine::Reflector& r) { r.f("tileScale", tileScale); }

void IPAutoTilePreview::Update() {
  auto* renderer = GetComponent<engine::Renderer>();
  engine::Material* shared = renderer ? renderer->sharedMaterial() : nullptr;
  if (shared) shared->SetMainTextureScale(Tiling(transform(), tileScale));
}
