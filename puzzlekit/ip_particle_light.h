// A light that flickers in time with a particle system: dark while the system has no live
// particles; otherwise its colour moves towards the first live particle's start colour along a
// triangle wave of the system's duration, and its intensity and range flicker at random above
// their bases.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"

class IPParticleLight : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> targetParticles;
  float baseIntensity = 1;
  float intensityChange = 0.5f;
  float baseRange = 5;
  float rangeChange = 1;

  // The fraction of the way to the particles' colour at game time `now`: a triangle wave rising
  // from 0 to 1 over `duration` and falling back over the next (0 for a duration of 0 or less).
  static float Wave(double now, float duration);

  void Start() override;
  void Update() override;
  // Scene data: "targetParticles", "baseIntensity", "intensityChange", "baseRange",
  // "rangeChange".
  void Reflect(engine::Reflector& r) override;

 private:
  std::vector<engine::Particle> particles;
};
