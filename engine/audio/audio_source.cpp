#include "engine/audio/audio_source.h"

namespace engine {

void AudioSource::Reflect(Reflector& r) { r.f("volume", volume_); }

REGISTER_COMPONENT(AudioSource);

}  // namespace engine
