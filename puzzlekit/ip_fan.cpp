/*
 * Update makes the stream, sound and blades follow `activated` on every frame, so a switch or a
 * restore only has to change that flag. The blade speed is the one value carried from frame to
 * frame, and it is not saved.
 */
#include "puzzlekit/ip_fan.h"

#include "engine/audio/audio_source.h"
#include "puzzlekit/force_zones.h"

REGISTER_COMPONENT(IPFan);

namespace {
constexpr float kFullSpeed = 850;
}  // namespace

void IPFan::Reflect(engine::Reflector& r) {
  IPSwitchableObject::Reflect(r);
  r.f("blades", blades);
  r.f("forceTrigger", forceTrigger);
}

// The fan's checkpoint state is its switchable state only.
void IPFan::Start() { IPSwitchableObject::Start(); }
void IPFan::SaveCheckpointState() { IPSwitchableObject::SaveCheckpointState(); }
void IPFan::RestoreCheckpointState() { IPSwitchableObject::RestoreCheckpointState(); }

void IPFan::Update() {
  float dt = engine::Time::deltaTime();
  if (IPForceTrigger* stream = forceTrigger.get()) stream->set_enabled(activated);
  auto* sound = GetComponent<engine::AudioSource>();
  if (activated) {
    // The check keeps a playing sound from being started over each frame.
    if (sound && !sound->isPlaying()) sound->Play();
    bladeSpeed = kFullSpeed;
  } else {
    // From full speed the blades take 850 / 300, about 2.8 s, to stop.
    if (bladeSpeed > 0) bladeSpeed -= bladeSlowSpeed * dt;
    if (sound && sound->isPlaying()) sound->Stop();
    // Catches the last step: 2 less 300 * 0.02 would be -4, turning the blades backwards.
    bladeSpeed = engine::math::Clamp(bladeSpeed, 0.0f, kFullSpeed);
  }
  if (engine::GameObject* b = blades.get())
    b->transform().Rotate(engine::Vector3(0, 0, 1), bladeSpeed * dt, engine::Space::Self);
}
