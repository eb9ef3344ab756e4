// Audio mixers: assets with exposed parameters by name (e.g. "SFXvol", "BGMvol", in decibels).
// A model: the values are stored and read back. Asset kind "mixers".
#pragma once

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflect.h"

namespace engine {

class AudioMixer : public Asset {
 public:
  using Asset::Asset;

  struct Parameter {
    std::string name;
    float value = 0;
    void Reflect(Reflector& r) {
      r.f("name", name);
      r.f("value", value);
    }
  };

  // Adds an exposed parameter (or sets the value of one that exists).
  void ExposeParameter(const std::string& name, float value = 0);
  // False, with a warning, when no parameter of that name is exposed.
  bool SetFloat(const std::string& name, float value);
  bool GetFloat(const std::string& name, float& value) const;
  const std::vector<Parameter>& parameters() const { return params_; }

  // Asset data: "exposedParameters": [{ "name", "value" }].
  void Reflect(Reflector& r) { r.f("exposedParameters", params_); }

 private:
  std::vector<Parameter> params_;
};

}  // namespace engine
