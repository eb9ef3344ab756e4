// The shared button-click sound of the game scene.
#pragma once

#include "engine/core/engine.h"

namespace engine {
class AudioSource;
}

class AudioManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AudioManager> Instance;  // set at creation

  engine::Ref<engine::AudioSource> ButtonClickSound;

  void playButtonClickSound();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnDestroy() override;
};
