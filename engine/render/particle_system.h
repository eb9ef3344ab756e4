// Particle systems: a simple emission model with live particles (position, velocity, lifetime,
// start colour) so that game code and tests can read what a system shows. Particles advance in
// scaled time after the frame's routines; they are emitted at the system's position along its
// forward axis at the start speed, `rateOverTime` per second, at most `maxParticles` alive.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// A colour with 8-bit channels.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  static Color32 From(Color c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float remainingLifetime = 0;
  float startLifetime = 0;
  float startSize = 1;
  Color32 startColor;
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class ParticleSystem : public Behaviour {
 public:
  struct MainModule {
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    int maxParticles = 1000;
    void Reflect(Reflector& r);
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;
    void Reflect(Reflector& r);
  };
  MainModule main;
  EmissionModule emission;

  void Play();
  // Stops emitting; by default the live particles fade out over their remaining lifetime.
  void Stop(ParticleSystemStopBehavior how = ParticleSystemStopBehavior::StopEmitting);
  void Pause();
  void Clear() { particles_.clear(); }
  // Emits `count` particles at once (within maxParticles).
  void Emit(int count);

  // Playing: started and not stopped; a non-looping system plays on after its duration until its
  // last particle is gone.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  // Copies up to `size` live particles into `out`; returns how many.
  int GetParticles(Particle* out, int size) const;
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation (the particle system tick; tests may call it).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  // Scene data: "main", "emission".
  void Reflect(Reflector& r) override;

 private:
  void Spawn();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
};

}  // namespace engine
