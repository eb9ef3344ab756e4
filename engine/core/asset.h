// Named assets (textures, materials, meshes, clips, sprites, text resources): light records
// that scene data refers to by name. Owned by the asset store; references to them are Ref<T>.
#pragma once

#include <string>

#include "engine/core/object.h"

namespace engine {

class Asset : public Object {
 public:
  explicit Asset(std::string name = {}) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }
  std::string DebugName() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace engine
