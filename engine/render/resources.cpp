/*
 * Keeps two stores of assets: a registry by name, and a list of assets made at run time. The
 * Runtime's reset clears only the list; named entries stay until they are replaced, unregistered
 * or cleared.
 */
#include "engine/render/resources.h"

#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

// Lookups read ref for both kinds of entry. owned is filled only when the registry takes
// ownership, so dropping an entry destroys that asset but not one owned elsewhere.
struct Entry {
  Ref<Asset> ref;
  std::unique_ptr<Asset> owned;
};

struct Store {
  std::map<std::string, Entry> named;
  std::vector<std::unique_ptr<Asset>> kept;
};

Store& S() {
  static Store* s = new Store();
  return *s;
}

class ResourcesSystem final : public EngineSystem {
 public:
  void OnReset() override { S().kept.clear(); }
};
ResourcesSystem g_system;
struct Registrar {
  Registrar() { Runtime::Get().AddSystem(&g_system); }
} g_registrar;

}  // namespace

namespace Resources {

void Register(const std::string& name, Asset* asset) {
  Entry e;
  e.ref.Reset(asset);
  S().named[name] = std::move(e);
}

void Register(const std::string& name, std::unique_ptr<Asset> asset) {
  Entry e;
  e.ref.Reset(asset.get());
  e.owned = std::move(asset);
  // Replacing a name also destroys the asset its old entry owned.
  S().named[name] = std::move(e);
}

Asset* Find(const std::string& name) {
  auto it = S().named.find(name);
  return it == S().named.end() ? nullptr : it->second.ref.get();
}

void Unregister(const std::string& name) { S().named.erase(name); }
void Clear() { S().named.clear(); }

Asset* KeepAsset(std::unique_ptr<Asset> asset) {
  Asset* raw = asset.get();
  // Null is passed back without being stored.
  if (raw) S().kept.push_back(std::move(asset));
  return raw;
}

void WarnMissing(const std::string& name, const std::type_info& type) {
  Log::Warning("Resources.Load: no " + PrettyTypeName(type) + " named '" + name + "'");
}

}  // namespace Resources

}  // namespace engine
