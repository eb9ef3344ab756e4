/*
 * Runs particle systems from a shared list: OnEnable adds a system, OnDisable removes it, and a
 * Runtime system calls Simulate on the listed ones after the frame's routines. Simulate ages and
 * moves the live particles, then turns elapsed time into whole particles and hands them to Emit.
 * The playing, emitting and paused flags decide how much of that runs.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

std::vector<Ref<ParticleSystem>>& Active() {
  static auto* v = new std::vector<Ref<ParticleSystem>>();
  return *v;
}

class ParticleTick final : public EngineSystem {
 public:
  void AfterRoutines(float dt) override {
    auto& v = Active();
    std::erase_if(v, [](const Ref<ParticleSystem>& r) { return !r; });
    // The loop walks a copy, so it does not depend on the shared list staying unchanged during a
    // step.
    auto snapshot = v;
    for (auto& r : snapshot)
      if (ParticleSystem* p = r.get(); p && p->isActiveAndEnabled()) p->Simulate(dt);
  }
  void OnReset() override { Active().clear(); }
};
ParticleTick g_system;
struct Registrar {
  Registrar() { Runtime::Get().AddSystem(&g_system); }
} g_registrar;

// Clamping first keeps the rounded value within 0..255, so the cast cannot wrap: 0.5 gives 128 and
// 1.7 gives 255.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }

}  // namespace

Color32 Color32::From(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

void ParticleSystem::MainModule::Reflect(Reflector& r) {
  r.f("duration", duration);
  r.f("loop", loop);
  r.f("playOnAwake", playOnAwake);
  r.f("startLifetime", startLifetime);
  r.f("startSpeed", startSpeed);
  r.f("startSize", startSize);
  r.f("startColor", startColor);
  r.f("maxParticles", maxParticles);
}

void ParticleSystem::EmissionModule::Reflect(Reflector& r) {
  r.f("enabled", enabled);
  r.f("rateOverTime", rateOverTime);
}

void ParticleSystem::Reflect(Reflector& r) {
  r.f("main", main);
  r.f("emission", emission);
}

void ParticleSystem::Play() {
  // Resuming from a pause returns early, so the clock and the emission carry go on where they
  // were.
  if (paused_) {
    paused_ = false;
    return;
  }
  // Restarts the clock when stopped or when a non-looping run has finished emitting; calling Play
  // while still emitting changes nothing.
  if (!playing_ || !emitting_) {
    time_ = 0;
    emitCarry_ = 0;
  }
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior how) {
  playing_ = false;
  emitting_ = false;
  paused_ = false;
  if (how == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
  int n = std::min(size, static_cast<int>(particles_.size()));
  if (!out || n <= 0) return 0;
  std::copy(particles_.begin(), particles_.begin() + n, out);
  return n;
}

void ParticleSystem::Spawn() {
  // A negative maxParticles counts as zero. Particles over the cap are dropped, not queued for
  // later.
  if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) return;
  Particle p;
  Transform& t = transform();
  p.position = t.position();
  p.velocity = t.forward() * main.startSpeed;
  p.startLifetime = p.remainingLifetime = main.startLifetime;
  p.startSize = main.startSize;
  p.startColor = Color32::From(main.startColor);
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
  // Paused systems freeze entirely. Stopped ones still pass this point, so their remaining
  // particles age and move until the check on playing_ below.
  if (paused_ || dt <= 0) return;
  for (auto& p : particles_) {
    p.remainingLifetime -= dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
  if (!playing_) return;
  float before = time_;
  time_ += dt;
  if (emitting_) {
    float span = dt;
    // The step that crosses the end emits only for the part inside the duration: with duration 5,
    // time 4.5 and a step of 0.75, span is 0.5.
    if (!main.loop && time_ > main.duration) span = std::max(0.0f, main.duration - before);
    if (emission.enabled && emission.rateOverTime > 0) {
      emitCarry_ += span * emission.rateOverTime;
      // The fraction is carried to the next step: at rate 10 with steps of 0.25 s, 2.5 emits 2 and
      // keeps 0.5, then 3.0 emits 3.
      int n = static_cast<int>(std::floor(emitCarry_ + 1e-4f));  // 20 × 0.05 s is one particle
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
    }
    if (!main.loop && time_ >= main.duration) emitting_ = false;
  }
  // Wrapping keeps the overshoot: 5.25 with duration 5 becomes 0.25. The check for a positive
  // duration also keeps fmod from dividing by zero.
  if (main.loop && main.duration > 0 && time_ >= main.duration)
    time_ = std::fmod(time_, main.duration);
  // A finished non-looping system stops once its last particle is gone.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
  Active().emplace_back(this);
  if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  auto& v = Active();
  std::erase_if(v, [this](const Ref<ParticleSystem>& r) { return r.get() == this || !r; });
}

REGISTER_COMPONENT(ParticleSystem);

}  // namespace engine
