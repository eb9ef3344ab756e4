/*
 * Turns names into access to live objects: JSON keys to fields, class names to new components, and
 * method names to callable entries. A class's Reflect call feeds a FieldList or a MethodCollector;
 * LoadFields and DumpFields then work through the collected accessors, which reach straight into
 * the instance. The Arg converters serve the entries built by Reflector::m, adapting a loosely
 * typed argument to the method's parameter. A component class must be registered before Create can
 * find it, and that registry is shared process-wide behind one mutex.
 */
#include "engine/core/reflect.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"

namespace engine {

std::string ArgToString(const Arg& a) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) return "";
        else if constexpr (std::is_same_v<V, bool>) return v ? "true" : "false";
        else if constexpr (std::is_same_v<V, int>) return std::to_string(v);
        else if constexpr (std::is_same_v<V, float>) return json(v).dump();
        else if constexpr (std::is_same_v<V, std::string>) return v;
        else return v ? v->name() : std::string("null");
      },
      a);
}

namespace detail {
float ArgToFloat(const Arg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1.f : 0.f;
  if (auto* s = std::get_if<std::string>(&a)) {
    // Text that does not parse falls through to the throw below, so callers see a ScriptError and
    // not the standard library's exception.
    try {
      return std::stof(*s);
    } catch (...) {
    }
  }
  throw ScriptError("a number argument was expected, got '" + ArgToString(a) + "'");
}
int ArgToInt(const Arg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&a)) {
    try {
      return std::stoi(*s);
    } catch (...) {
    }
  }
  throw ScriptError("an integer argument was expected, got '" + ArgToString(a) + "'");
}
bool ArgToBool(const Arg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  if (auto* f = std::get_if<float>(&a)) return *f != 0;
  if (auto* s = std::get_if<std::string>(&a)) return *s == "true" || *s == "1";
  throw ScriptError("a bool argument was expected");
}
std::string ArgToStr(const Arg& a) { return ArgToString(a); }
GameObject* ArgToObject(const Arg& a) {
  if (auto* g = std::get_if<GameObject*>(&a)) return *g;
  if (std::holds_alternative<std::monostate>(a)) return nullptr;
  throw ScriptError("an object argument was expected");
}
}  // namespace detail

FieldAccess* FieldList::Find(const std::string& name) {
  for (auto& it : items_)
    if (it.name == name) return it.access.get();
  return nullptr;
}

// Reflector::f passes an accessor that lives on its stack, so the list keeps a clone. The clone
// still refers to the original field, and the instance must therefore outlive the list.
void FieldList::OnField(const char* name, FieldAccess& access) {
  items_.push_back({name, access.Clone()});
}

// Fields are assigned one by one, so a throw leaves the earlier ones changed; LoadRecord avoids
// this by loading into a copy.
void LoadFields(FieldList& fields, const json& value, LoadContext& ctx) {
  if (!value.is_object()) ThrowTypeError("an object of fields", value);
  for (auto it = value.begin(); it != value.end(); ++it) {
    FieldAccess* f = fields.Find(it.key());
    if (!f) {
      if (ctx.StrictKeys()) throw FieldError("unknown field '" + it.key() + "'");
      continue;
    }
    try {
      f->Load(it.value(), ctx);
    } catch (const FieldError& e) {
      // Each nesting level adds its own prefix, giving a path such as field 'a': field 'b':
      // expected a string, got 5.
      throw FieldError("field '" + it.key() + "': " + e.what());
    } catch (const json::exception& e) {
      throw FieldError("field '" + it.key() + "': " + e.what());
    }
  }
}

json DumpFields(FieldList& fields) {
  json out = json::object();
  for (auto& it : fields.items()) out[it.name] = it.access->Dump();
  return out;
}

void ThrowTypeError(const char* want, const json& got) {
  std::string shown = got.dump();
  if (shown.size() > 60) shown = shown.substr(0, 60) + "...";
  throw FieldError(std::string("expected ") + want + ", got " + shown);
}

json DumpObjectRef(Object* o) {
  if (!o) return nullptr;
  return o->DebugName();
}

float LoadFloat(const json& j, const char* want) {
  if (!j.is_number()) ThrowTypeError(want, j);
  const double d = j.get<double>();
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    ThrowTypeError(want, j);
  }
  return static_cast<float>(d);
}

void LoadFloats(const json& j, float* out, int n, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) ThrowTypeError(what, j);
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) ThrowTypeError(what, j);
    out[i] = LoadFloat(j[i], what);
  }
}

void FieldCodec<Color>::Load(const json& j, Color& v, LoadContext&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) ThrowTypeError("a colour \"#RRGGBB[AA]\"", j);
    auto hex = [&](size_t at) {
      try {
        return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.f;
      } catch (...) {
        ThrowTypeError("a colour \"#RRGGBB[AA]\"", j);
      }
    };
    // For "#FF8000" the pairs give 255/255 = 1, 128/255 = about 0.502 and 0, and alpha defaults to
    // 1.
    v = {hex(0), hex(2), hex(4), s.size() == 8 ? hex(6) : 1.f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ThrowTypeError("a colour [r, g, b, a]", j);
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    c[i] = LoadFloat(j[i], "a colour [r, g, b, a]");
  }
  v = {c[0], c[1], c[2], c[3]};
}

// ---- type registry ----
namespace {
struct Registry {
  std::mutex m;
  std::map<std::string, TypeRegistry::Factory> byName;
  std::map<std::type_index, std::string> names;
};
// Built on first use, because ComponentRegistrar objects in other source files can register during
// static initialisation, when a plain global here might not be constructed yet.
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

namespace TypeRegistry {
void Register(const std::string& name, std::type_index type, Factory factory) {
  auto& r = Reg();
  std::lock_guard lock(r.m);
  // Registering a name again replaces its factory, while emplace keeps the first name recorded for
  // a type.
  r.byName[name] = std::move(factory);
  r.names.emplace(type, name);
}
std::unique_ptr<Component> Create(const std::string& name) {
  auto& r = Reg();
  Factory f;
  {
    std::lock_guard lock(r.m);
    auto it = r.byName.find(name);
    if (it == r.byName.end()) return nullptr;
    // The factory is copied and run after the lock is released, since a constructor that calls
    // back into the registry would otherwise lock the same non-recursive mutex twice.
    f = it->second;
  }
  return f();
}
bool Has(const std::string& name) {
  auto& r = Reg();
  std::lock_guard lock(r.m);
  return r.byName.count(name) > 0;
}
std::string NameOf(const std::type_info& type) {
  auto& r = Reg();
  {
    std::lock_guard lock(r.m);
    auto it = r.names.find(type);
    if (it != r.names.end()) return it->second;
  }
  return PrettyTypeName(type);
}
std::vector<std::string> Names() {
  auto& r = Reg();
  std::lock_guard lock(r.m);
  std::vector<std::string> out;
  for (auto& [k, v] : r.byName) out.push_back(k);
  return out;
}
}  // namespace TypeRegistry

// ---- method tables ----
namespace {
class MethodCollector : public Reflector {
 public:
  std::unordered_map<std::string, MethodEntry> table;

 protected:
  bool WantsMethods() const override { return true; }
  void OnMethod(MethodEntry e) override {
    // The key is copied first because the move may empty e. A repeated name replaces the earlier
    // entry, so a derived class that reflects its base first can override it.
    std::string n = e.name;
    table[n] = std::move(e);
  }
};
}  // namespace

// The first lookup for a dynamic type reflects that instance and caches the table; later instances
// reuse it, which works because entries receive the component as a parameter. Entries are never
// erased, so returned pointers stay valid as the cache grows.
const MethodEntry* FindMethod(Component& c, const std::string& name) {
  static std::unordered_map<std::type_index, std::unordered_map<std::string, MethodEntry>> cache;
  std::type_index key(typeid(c));
  auto it = cache.find(key);
  if (it == cache.end()) {
    MethodCollector mc;
    c.Reflect(mc);
    it = cache.emplace(key, std::move(mc.table)).first;
  }
  auto m = it->second.find(name);
  return m == it->second.end() ? nullptr : &m->second;
}

}  // namespace engine
