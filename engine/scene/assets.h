// The asset store: named assets (materials, meshes, clips, sprites, textures, text resources)
// found by kind and name. Assets are light records in the data folder, one file per kind:
// assets/<kind>.json holds { "Name": { fields... } }; text resources are files in resources/.
// An asset class plugs in with REGISTER_ASSET_KIND(Class, "kind") in its .cpp: its declared
// fields (a `Reflect(Reflector&)` as components have) are loaded from the record. Code may also
// add assets of its own. The store owns every asset; others hold Ref<T>.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"

namespace engine {

// A packaged text resource (the language table, the fallback configuration, ...).
class TextAsset : public Asset {
 public:
  using Asset::Asset;
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }

 private:
  std::string text_;
};

namespace Assets {

using Factory = std::function<std::unique_ptr<Asset>()>;
// Fills a fresh asset from its record; throws FieldError on a bad record.
using Loader = std::function<void(Asset&, const json& record, LoadContext& ctx)>;

void RegisterKind(const std::string& kind, Factory factory, Loader loader);

template <class T>
requires std::is_base_of_v<Asset, T>
void RegisterKind(const std::string& kind,
                  std::function<void(T&, const json&, LoadContext&)> custom = {}) {
  RegisterKind(
      kind, [] { return std::unique_ptr<Asset>(new T()); },
      [custom](Asset& a, const json& record, LoadContext& ctx) {
        T& t = static_cast<T&>(a);
        if (custom) {
          custom(t, record, ctx);
        } else if constexpr (requires(T & x, Reflector & r) { x.Reflect(r); }) {
          auto fl = FieldList::Of(t);
          LoadFields(fl, record, ctx);
        } else {
          if (!record.is_object()) ThrowTypeError("an object of fields", record);
          if (!record.empty()) throw FieldError("unknown field '" + record.begin().key() + "'");
        }
      });
}

// Adds an asset made in code under its name; the store owns it.
Asset* AddAsset(std::unique_ptr<Asset> asset);
template <class T>
T* Add(std::unique_ptr<T> asset) {
  return static_cast<T*>(AddAsset(std::move(asset)));
}

// The asset of that name that `accepts` takes, from memory or loaded from the data folder;
// nullptr when there is none. A bad record throws FieldError naming its file and asset.
Asset* Resolve(const std::string& name, const std::function<bool(Object*)>& accepts);

// Game-code lookup: nullptr (with an error line for a bad record) when not found.
template <class T>
T* Load(const std::string& name) {
  try {
    return static_cast<T*>(Resolve(name, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }));
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

// The text of a packaged text resource, read by name (resources/<name>.txt, .json, .tsv, ...).
std::optional<std::string> LoadText(const std::string& name);

// Whether a name from data may be used to find a file (no absolute paths, no "..").
bool IsSafeName(const std::string& name);

// Drops every asset (runtime reset, a new data folder).
void Clear();

}  // namespace Assets

template <class T>
struct AssetKindRegistrar {
  explicit AssetKindRegistrar(const char* kind) { Assets::RegisterKind<T>(kind); }
};
#define REGISTER_ASSET_KIND(Class, kind) \
  static ::engine::AssetKindRegistrar<Class> ENGINE_CAT(asset_kind_, __LINE__)(kind)

}  // namespace engine
