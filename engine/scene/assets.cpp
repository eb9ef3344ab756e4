/*
 * Keeps the registered asset kinds and the loaded assets in one process-wide store, and loads an
 * asset when its name is first asked for. Resolve searches memory, then goes through the kinds in
 * registration order: a prototype shows whether the class fits, then the record is found, a new
 * asset is filled from it and stored. A record that names another asset comes back into Resolve
 * through AssetContext, so loads can nest. A changed data folder empties the assets and records
 * but keeps the kinds.
 */
#include "engine/scene/assets.h"

#include <map>
#include <vector>

#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/render/texture.h"
#include "engine/scene/data_files.h"
#include "engine/storage/json/json_record.h"

namespace engine {

namespace {

struct KindRec {
  std::string name;
  Assets::Factory make;
  Assets::Loader load;
  // Made by the first Resolve that reaches the kind and passed to `accepts` in place of a real
  // asset; it is never put in the asset list.
  std::unique_ptr<Asset> prototype;  // tells which classes the kind makes
  bool recordsRead = false;
  json records = json::object();
};

struct Store {
  std::vector<std::unique_ptr<KindRec>> kinds;
  std::vector<std::unique_ptr<Asset>> assets;
  // Names may repeat: a texture and a sprite can both be "Hero", and `accepts` picks between them.
  std::multimap<std::string, Asset*> byName;
  std::string folder;
  std::vector<std::string> loading;  // records being loaded (a record naming itself)
};

// Built on first use because registrars in other source files may run before this file's statics.
// It is never deleted, so it also outlasts static destructors.
Store& S() {
  static Store* s = new Store();
  return *s;
}

// References inside asset records name other assets only.
class AssetContext : public LoadContext {
 public:
  Object* Resolve(const json& value, const std::function<bool(Object*)>& accepts) override {
    if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string() ||
        value.size() != 1)
      throw FieldError("an asset reference is {\"asset\": \"Name\"}, got " + value.dump());
    return Assets::Resolve(value["asset"].get<std::string>(), accepts);
  }
};

// AddAsset and Resolve call this before touching the store. Otherwise an asset added after a
// folder change would be dropped by the next lookup.
void FollowFolder() {
  auto& s = S();
  std::string f = Application::dataPath();
  if (f == s.folder) return;
  Assets::Clear();
  s.folder = f;
}

// Reads the kind's file once until the next Clear. The flag is set before reading, so a missing or
// malformed file counts as no records and its error is logged once.
const json& Records(KindRec& k) {
  if (k.recordsRead) return k.records;
  k.recordsRead = true;
  std::string rel = "assets/" + k.name + ".json";
  auto text = DataFiles::Read(DataFiles::PathOf(rel));
  if (!text) return k.records;  // no records of this kind
  json j;
  std::string why;
  if (!jsonrec::Parse(*text, &j, &why)) {
    Log::Error(rel + ": " + why);
    return k.records;
  }
  if (!j.is_object()) {
    Log::Error(rel + ": malformed asset records (a JSON object of named records is expected)");
    return k.records;
  }
  k.records = std::move(j);
  return k.records;
}

// The raw pointer stays valid until Clear, since a growing vector moves the owning pointers and
// not the assets.
Asset* Keep(std::unique_ptr<Asset> a) {
  Asset* raw = a.get();
  S().assets.push_back(std::move(a));
  S().byName.emplace(raw->name(), raw);
  return raw;
}

// Tried in this order, so name.txt hides name.json.
const char* kTextExtensions[] = {".txt", ".json", ".tsv", ".csv", ".bytes", ".xml", ""};

}  // namespace

namespace Assets {

// A repeated kind keeps its place in the search order. Its prototype is dropped because the new
// factory may make another class.
void RegisterKind(const std::string& kind, Factory factory, Loader loader) {
  auto& s = S();
  for (auto& k : s.kinds) {
    if (k->name == kind) {
      Log::Warning("Asset kind '" + kind + "' registered twice; the later one is used");
      k->make = std::move(factory);
      k->load = std::move(loader);
      k->prototype.reset();
      return;
    }
  }
  auto k = std::make_unique<KindRec>();
  k->name = kind;
  k->make = std::move(factory);
  k->load = std::move(loader);
  s.kinds.push_back(std::move(k));
}

Asset* AddAsset(std::unique_ptr<Asset> asset) {
  if (!asset) return nullptr;
  FollowFolder();
  return Keep(std::move(asset));
}

bool IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name[0] == '/') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.' || c == ' ' || c == '/' || c == '(' || c == ')';
    if (!ok) return false;
  }
  size_t start = 0;
  // The test is <= so that a trailing slash leaves an empty last part: for "a/" start becomes 2,
  // equal to the size, and the name is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

Asset* Resolve(const std::string& name, const std::function<bool(Object*)>& accepts) {
  FollowFolder();
  auto& s = S();
  auto range = s.byName.equal_range(name);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second->IsAlive() && accepts(it->second)) return it->second;
  // Comes after the memory search, so an asset added in code can be found under a name that no
  // file may have.
  if (!IsSafeName(name)) return nullptr;
  for (auto& kp : s.kinds) {
    KindRec& k = *kp;
    if (!k.prototype) k.prototype = k.make();
    if (!accepts(k.prototype.get())) continue;
    std::string key = k.name + "/" + name;
    // An asset enters byName only once loaded, so a cycle from A to B and back to A arrives here
    // with A's key still listed, and stops instead of recursing without end.
    for (auto& l : s.loading)
      if (l == key)
        throw FieldError("assets/" + k.name + ".json: asset '" + name + "' refers to itself");
    json record;
    if (k.name == "text") {
      record = json::object();  // the text kind reads its file itself
    } else {
      const json& recs = Records(k);
      auto it = recs.find(name);
      if (it == recs.end()) continue;
      record = *it;
    }
    auto a = k.make();
    a->SetName(name);
    s.loading.push_back(key);
    try {
      AssetContext ctx;
      k.load(*a, record, ctx);
    } catch (const FieldError& e) {
      // Removed on failure too, or a later try at the same asset would be taken for a cycle.
      s.loading.pop_back();
      if (k.name == "text") continue;  // no such file: not found
      // Nested failures are wrapped at each level, so the message leads from the outer record to
      // the broken one.
      throw FieldError("assets/" + k.name + ".json: asset '" + name + "': " + e.what());
    }
    s.loading.pop_back();
    return Keep(std::move(a));
  }
  return nullptr;
}

// The text stays in the store as an asset, so later calls need no file read. A missing resource
// gives nullopt without an error line.
std::optional<std::string> LoadText(const std::string& name) {
  auto* t = Load<TextAsset>(name);
  if (!t) return std::nullopt;
  return t->text();
}

// The name index goes first because it points into the assets. Kinds and prototypes stay, as
// nothing here would register them again.
void Clear() {
  auto& s = S();
  s.byName.clear();
  s.assets.clear();
  for (auto& k : s.kinds) {
    k->recordsRead = false;
    k->records = json::object();
  }
  s.loading.clear();
}

}  // namespace Assets

// ---- the kinds the engine's own classes make ----
namespace {

struct TextureRecord {
  int width = 1;
  int height = 1;
  Color color{1, 1, 1, 1};
  void Reflect(Reflector& r) {
    r.f("width", width);
    r.f("height", height);
    r.f("color", color);
  }
};

struct ClipRecord {
  float length;
  void Reflect(Reflector& r) { r.f("length", length); }
};

struct BuiltinKinds {
  BuiltinKinds() {
    // Text resources: resources/<name> with one of the usual extensions.
    Assets::RegisterKind<TextAsset>("text", [](TextAsset& t, const json&, LoadContext&) {
      for (const char* ext : kTextExtensions) {
        if (auto text = DataFiles::Read(DataFiles::PathOf("resources/" + t.name() + ext))) {
          t.SetText(std::move(*text));
          return;
        }
      }
      throw FieldError("no such text resource");
    });
    // Textures: { "width", "height", "color" } (a plain-coloured image).
    Assets::RegisterKind<Texture2D>("textures", [](Texture2D& t, const json& r, LoadContext& ctx) {
      TextureRecord rec;
      auto fl = FieldList::Of(rec);
      LoadFields(fl, r, ctx);
      // Checked before the buffer is sized; the largest texture allowed takes 4096 * 4096 * 4 =
      // 67108864 bytes.
      if (rec.width < 1 || rec.height < 1 || rec.width > 4096 || rec.height > 4096)
        throw FieldError("size out of range 1..4096");
      std::vector<uint8_t> px(static_cast<size_t>(rec.width) * static_cast<size_t>(rec.height) * 4);
      // Adding 0.5 rounds to the nearest step: 0.5 gives 128, and 1 gives 255.5, cut to 255.
      // Clamping first keeps the result within a byte.
      auto byte = [](float f) { return static_cast<uint8_t>(math::Clamp01(f) * 255.0f + 0.5f); };
      for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = byte(rec.color.r);
        px[i + 1] = byte(rec.color.g);
        px[i + 2] = byte(rec.color.b);
        px[i + 3] = byte(rec.color.a);
      }
      t.Assign(rec.width, rec.height, std::move(px));
    });
    // Audio clips: { "length": seconds }.
    Assets::RegisterKind<AudioClip>("clips", [](AudioClip& a, const json& r, LoadContext& ctx) {
      // Starts from the clip's own length, as the record struct has no default.
      ClipRecord rec{a.length};
      auto fl = FieldList::Of(rec);
      LoadFields(fl, r, ctx);
      a.length = rec.length;
    });
  }
};
// Its constructor registers the kinds above during static initialisation.
BuiltinKinds g_builtin_kinds;

}  // namespace
}  // namespace engine
