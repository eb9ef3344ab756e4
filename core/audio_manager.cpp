/*
 * Plays the shared click and offers it to the service pages through a hook in GameLink. Awake
 * records the instance and installs the hook, which looks the instance up at each call instead of
 * holding on to one manager.
 */
#include "core/audio_manager.h"

#include "engine/audio/audio_source.h"
#include "services/bridge/game_link.h"

void AudioManager::playButtonClickSound() {
  if (!ButtonClickSound) {
    engine::Log::Error(engine::Describe(this) + ": ButtonClickSound is empty");
    return;
  }
  ButtonClickSound->Play();
}

void AudioManager::Awake() {
  Instance = this;
  // The services' pages (the rate pop-up) play the game's click through this hook.
  GameLink::Get().playButtonClickSound = [] {
    if (AudioManager* audio = Instance.get()) {
      audio->playButtonClickSound();
    } else {
      engine::Log::Error("AudioManager: no audio manager to play the button click");
    }
  };
}

void AudioManager::OnDestroy() {
  // Clears the reference only if it is still this object, so that an old manager destroyed late
  // does not remove its successor.
  if (Instance.get() == this) Instance.Reset();
}

void AudioManager::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("ButtonClickSound", ButtonClickSound);
  r.m("playButtonClickSound", &AudioManager::playButtonClickSound);
}

REGISTER_COMPONENT(AudioManager);
