// Packaged resources by name ("BUTTON", "MENUBUTTON", ...) and the keeping of assets made at
// run time.
//
// The asset loader fills the registry (`Register`); game code reads it with
// `Resources::Load<AudioClip>("BUTTON")`. Registered assets live until `Clear` (they are packaged
// data, not scene state, so Runtime::Reset keeps them). Assets made while the game runs
// (sprites from downloaded textures) are handed to `Keep` and live until Runtime::Reset.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/asset.h"

namespace engine {

namespace Resources {

// Registers an asset owned elsewhere (the asset store); a later entry of the same name replaces it.
void Register(const std::string& name, Asset* asset);
// Registers and owns an asset.
void Register(const std::string& name, std::unique_ptr<Asset> asset);
// The asset of that name, or nullptr.
Asset* Find(const std::string& name);
// The asset of that name and class; nullptr with a warning when there is none.
template <class T>
T* Load(const std::string& name);
void Unregister(const std::string& name);
void Clear();

// Keeps an asset made at run time alive until Runtime::Reset; returns it.
Asset* KeepAsset(std::unique_ptr<Asset> asset);
template <class T>
T* Keep(std::unique_ptr<T> asset) {
  T* raw = asset.get();
  KeepAsset(std::move(asset));
  return raw;
}

void WarnMissing(const std::string& name, const std::type_info& type);

}  // namespace Resources

template <class T>
T* Resources::Load(const std::string& name) {
  T* p = dynamic_cast<T*>(Find(name));
  if (!p) WarnMissing(name, typeid(T));
  return p;
}

}  // namespace engine
