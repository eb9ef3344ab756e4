// Audio clips and sources: a model of playback state (no sound is produced).
#pragma once

#include <string>

#include "engine/core/asset.h"
#include "engine/core/component.h"

namespace engine {

class AudioClip : public Asset {
 public:
  using Asset::Asset;
  float length = 1.0f;  // seconds
};

class AudioSource : public Behaviour {
 public:
  float volume() const { return volume_; }
  void SetVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

  void Reflect(Reflector& r) override;

 private:
  float volume_ = 1.0f;
};

}  // namespace engine
