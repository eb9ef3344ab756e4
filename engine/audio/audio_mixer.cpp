/*
 * Keeps a mixer's parameters in a list searched by name, where SetFloat changes only names already
 * exposed and ExposeParameter can add new ones.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/assets.h"

namespace engine {

REGISTER_ASSET_KIND(AudioMixer, "mixers");

void AudioMixer::ExposeParameter(const std::string& name, float value) {
  for (auto& p : params_)
    if (p.name == name) {
      p.value = value;
      return;
    }
  params_.push_back({name, value});
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
  for (auto& p : params_)
    if (p.name == name) {
      // Refused values leave the old one in place, for example the minus infinity that log10 of a
      // zero volume gives.
      if (!std::isfinite(value)) {
        Log::Warning("AudioMixer " + this->name() + ": ignored a non-finite value for '" + name +
                     "'");
        return false;
      }
      p.value = value;
      return true;
    }
  Log::Warning("AudioMixer " + this->name() + ": no exposed parameter '" + name + "'");
  return false;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
  for (auto& p : params_)
    if (p.name == name) {
      value = p.value;
      return true;
    }
  // The caller's variable is left untouched, so a default set beforehand survives.
  return false;
}

}  // namespace engine
