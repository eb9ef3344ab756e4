// A bomb that bursts when any body touches it: the burst plays and, when the toucher is the
// kit ball, blasts every kit ball within `radius` away; the bomb then shows its burnt
// material. Whether it has burst is part of the checkpoint state.
#pragma once

#include "engine/core/engine.h"
#include "puzzlekit/checkpoints.h"

namespace engine {
class Material;
class ParticleSystem;
}

class IPBomb : public IPGameObject {
 public:
  engine::Ref<engine::ParticleSystem> explosion;
  engine::Ref<engine::Material> cleanMaterial;
  engine::Ref<engine::Material> burntMaterial;
  float force = 10;
  float upwardForce = 1;
  float radius = 3;

  bool Exploded() const { return exploded; }

  void Start() override;
  void SaveCheckpointState() override;
  void RestoreCheckpointState() override;
  void OnCollisionEnter(const engine::Collision& c) override;

  // Scene data: "explosion", "cleanMaterial", "burntMaterial", "force", "upwardForce",
  // "radius".
  void Reflect(engine::Reflector& r) override;

 private:
  void ShowMaterial(engine::Material* m);

  bool exploded = false;
  bool savedExploded = false;
};
