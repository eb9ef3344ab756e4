#include "core/audio_manager.h"

#include "engine/audio/audio_source.h"

void AudioManager::playButtonClickSound() {
  if (!ButtonClickSound) {
    engine::Log::Error(engine::Describe(this) + ": ButtonClickSound is empty");
    return;
  }
  ButtonClickSound->Play();
}

void AudioManager::Awake() { Instance = this; }

void AudioManager::OnDestroy() {
  if (Instance.get() == this) Instance.Reset();
}

void AudioManager::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("ButtonClickSound", ButtonClickSound);
  r.m("playButtonClickSound", &AudioManager::playButtonClickSound);
}

REGISTER_COMPONENT(AudioManager);
