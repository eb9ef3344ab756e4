// Texture tiling that follows an object's size: the main texture scale of its material is the
// object's world scale in x and z times `tileScale`. `IPAutoTile` sets its own material copy,
// and only on frames where the scale or the factor changed; `IPAutoTilePreview` sets the shared
// material every frame (every object sharing it shows the same tiling).
#pragma once

#include "engine/core/engine.h"

class IPAutoTile : public engine::Behaviour {
 public:
  float tileScale = 1;

  void Update() override;
  // Scene data: "tileScale".
  void Reflect(engine::Reflector& r) override;

 private:
  engine::Vector3 prevScale;
  float prevTileScale = 0;
};

class IPAutoTilePreview : public engine::Behaviour {
 public:
  float tileScale = 1;

  void Update() override;
  // Scene data: "tileScale".
  void Reflect(engine::Reflector& r) override;
};
