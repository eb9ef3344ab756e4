/*
 * Makes a light follow a particle system: dark while no particle is alive, otherwise flickering in
 * strength and reach and tinted towards a particle's start colour. Start sizes a particle buffer
 * that Update refills each frame, and Wave turns the clock into the blend factor for the tint.
 */
#include "puzzlekit/ip_particle_light.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/render/light.h"

REGISTER_COMPONENT(IPParticleLight);

void IPParticleLight::Reflect(engine::Reflector& r) {
  r.f("targetParticles", targetParticles);
  r.f("baseIntensity", baseIntensity);
  r.f("intensityChange", intensityChange);
  r.f("baseRange", baseRange);
  r.f("rangeChange", rangeChange);
}

void IPParticleLight::Start() {
  particles.resize(static_cast<size_t>(std::max(0, targetParticles->main.maxParticles)));
}

float IPParticleLight::Wave(double now, float duration) {
  // Written as a negation so that NaN is turned away along with zero and negative durations.
  if (!(duration > 0)) return 0;
  const double period = 2.0 * duration;
  // The remainder within one rise and fall. For duration 2 and time 5, r is 1 and the result 0.5;
  // at time 7, r is 3 and the result is 0.5 again, on the way down.
  double r = now - period * std::floor(now / period);
  r = std::clamp(r, 0.0, period);
  double p = duration - std::fabs(r - duration);
  return engine::math::Clamp(static_cast<float>(p / duration), 0.0f, 1.0f);
}

void IPParticleLight::Update() {
  auto* light = GetComponent<engine::Light>();
  engine::ParticleSystem* system = targetParticles.get();
  if (!light || !system) return;
  int live = system->GetParticles(particles.data(), static_cast<int>(particles.size()));
  // This return also guarantees that particles[0] below has been filled.
  if (live == 0) {
    light->SetIntensity(0);
    return;
  }
  float t = Wave(engine::Time::time(), system->main.duration);
  // The blend starts from the light's present colour, so its steps add up from frame to frame.
  engine::Color from = light->color();
  engine::Color to = particles[0].startColor.ToColor();
  light->SetColor({from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                   from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t});
  // A new random amount is added on each frame, which makes the flicker; the base value is the
  // lower limit when the change is positive.
  light->SetIntensity(baseIntensity + engine::Random::Range(0.0f, intensityChange));
  light->SetRange(baseRange + engine::Random::Range(0.0f, rangeChange));
}
