// Declarations of a component's scene-set fields and by-name methods, in one place per class:
//
//   void Reflect(engine::Reflector& r) override {
//     Base::Reflect(r);
//     r.f("movepower2", movepower2);          // scene-set field
//     r.m("LevelComplete_M", &GameManager::LevelComplete_M);  // callable by name
//   }
//
// The same field declarations load scene data from JSON, clone templates (references inside
// the cloned hierarchy are remapped), dump state for the trace, and bind stored records.
// Plain records (no component) declare `void Reflect(engine::Reflector&)` the same way.
#pragma once

#include <concepts>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"

namespace engine {

class GameObject;
class Component;
class Reflector;

using json = nlohmann::json;
// JSON whose objects keep their keys in insertion order (stored records).
using ordered_json = nlohmann::ordered_json;


// Thrown by field loading: names the field path; the loader adds file, object and component.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resolves references while loading fields from JSON.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Finds the object a reference value names; `accepts` tells whether a candidate has the
  // wanted type (a GameObject, a component class, an asset class). nullptr when not found.
  virtual Object* Resolve(const json& value, const std::function<bool(Object*)>& accepts) = 0;
  // True: keys that name no declared field are errors (scene data); false: ignored (records).
  virtual bool StrictKeys() const { return true; }
};

// A load context that resolves nothing (plain records with no references).
class PlainLoadContext : public LoadContext {
 public:
  explicit PlainLoadContext(bool strict = false) : strict_(strict) {}
  Object* Resolve(const json&, const std::function<bool(Object*)>&) override { return nullptr; }
  bool StrictKeys() const override { return strict_; }

 private:
  bool strict_;
};

// Maps objects of a cloned template to their clones.
class RemapContext {
 public:
  virtual ~RemapContext() = default;
  virtual Object* Map(Object* original) const = 0;  // the clone, or `original` if outside
};

// Enum names for scene data ("by name or number"). Specialise with ENGINE_ENUM_NAMES.
template <class E>
struct EnumNames {
  static constexpr bool defined = false;
};
#define ENGINE_ENUM_NAMES(E, ...)                                         \
  template <>                                                             \
  struct engine::EnumNames<E> {                                           \
    static constexpr bool defined = true;                                 \
    static const std::vector<std::string>& names() {                      \
      static const std::vector<std::string> n = {__VA_ARGS__};            \
      return n;                                                           \
    }                                                                     \
  };

template <class T>
concept ReflectedRecord = requires(T& t, Reflector& r) {
  { t.Reflect(r) };
} && !std::is_base_of_v<Component, T>;

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using type = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using type = T;
};

// Codecs for every supported field type.
template <class T>
struct FieldCodec;

class FieldAccess;

// A list field seen without its item type (engine::List<T>, engine/storage/list.h).
class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual const std::type_info& elementType() const = 0;
  virtual bool elementIsRecord() const = 0;
  // The stored class name that a record item type declares (`kNrbfClass`), else empty.
  virtual std::string elementClass() const = 0;
  virtual int size() const = 0;
  virtual int capacity() const = 0;
  virtual int version() const = 0;
  virtual std::unique_ptr<FieldAccess> Element(int i) = 0;
  // Replaces the list by `size` default items within `capacity`, at `version`; a reader then
  // sets the items through Element.
  virtual void Restore(int size, int capacity, int version) = 0;
  // Calls `fn` with a default item (what a writer needs to describe an empty list's items).
  virtual void WithDefaultElement(const std::function<void(FieldAccess&)>& fn) const = 0;
};

// A nullable field seen without its value type.
class NullableAccess {
 public:
  virtual ~NullableAccess() = default;
  virtual bool hasValue() const = 0;
  virtual void Reset() = 0;
  // Makes the field hold a default value and returns it.
  virtual std::unique_ptr<FieldAccess> Emplace() = 0;
  // The held value; nullptr when null.
  virtual std::unique_ptr<FieldAccess> Value() = 0;
  virtual void WithDefaultValue(const std::function<void(FieldAccess&)>& fn) const = 0;
};

// What storage formats (engine/storage) need beyond the codec: JSON in declaration order with
// enums as numbers, and type-erased views of lists and nullable values. Field types defined
// outside the core specialise it (engine::List<T>, std::optional<T>).
template <class T>
struct StoredField {
  static ordered_json DumpOrdered(const T& v);
  static std::unique_ptr<ListAccess> List(T&) { return nullptr; }
  static std::unique_ptr<NullableAccess> Nullable(T&) { return nullptr; }
};

// Type-erased access to one declared field of one instance.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual const std::type_info& type() const = 0;
  virtual void* ptr() = 0;
  virtual void Load(const json& value, LoadContext& ctx) = 0;
  virtual json Dump() const = 0;
  virtual void CopyFrom(FieldAccess& other) = 0;
  virtual void Remap(const RemapContext& ctx) = 0;
  // For nested records: visit the record's own fields.
  virtual bool IsRecord() const { return false; }
  virtual void ReflectRecord(Reflector&) {}
  virtual std::unique_ptr<FieldAccess> Clone() const = 0;
  // For storage formats: JSON with keys in declaration order and enums as numbers; the views
  // of a list or nullable field (nullptr for other fields).
  virtual ordered_json DumpOrdered() const { return ordered_json(Dump()); }
  virtual std::unique_ptr<ListAccess> AsList() { return nullptr; }
  virtual std::unique_ptr<NullableAccess> AsNullable() { return nullptr; }
};

template <class T>
class FieldAccessImpl final : public FieldAccess {
 public:
  explicit FieldAccessImpl(T& v) : v_(v) {}
  const std::type_info& type() const override { return typeid(T); }
  void* ptr() override { return &v_; }
  void Load(const json& value, LoadContext& ctx) override { FieldCodec<T>::Load(value, v_, ctx); }
  json Dump() const override { return FieldCodec<T>::Dump(v_); }
  void CopyFrom(FieldAccess& other) override {
    if (other.type() == typeid(T)) v_ = *static_cast<T*>(other.ptr());
  }
  void Remap(const RemapContext& ctx) override { FieldCodec<T>::Remap(v_, ctx); }
  bool IsRecord() const override { return ReflectedRecord<T>; }
  void ReflectRecord(Reflector& r) override;
  std::unique_ptr<FieldAccess> Clone() const override {
    return std::make_unique<FieldAccessImpl<T>>(v_);
  }
  ordered_json DumpOrdered() const override { return StoredField<T>::DumpOrdered(v_); }
  std::unique_ptr<ListAccess> AsList() override { return StoredField<T>::List(v_); }
  std::unique_ptr<NullableAccess> AsNullable() override { return StoredField<T>::Nullable(v_); }

 private:
  T& v_;
};

// Argument of a call by name (send-message, timed call, tween callback, scene binding).
using Arg = std::variant<std::monostate, bool, int, float, std::string, GameObject*>;

std::string ArgToString(const Arg& a);

struct MethodEntry {
  std::string name;
  bool returnsRoutine = false;
  // Plain methods: called. Routine methods: `makeRoutine` builds the routine to start.
  std::function<void(Component&, const Arg&)> call;
  std::function<Routine(Component&, const Arg&)> makeRoutine;
};

namespace detail {
float ArgToFloat(const Arg& a);
int ArgToInt(const Arg& a);
bool ArgToBool(const Arg& a);
std::string ArgToStr(const Arg& a);
GameObject* ArgToObject(const Arg& a);

template <class P>
auto ConvertArg(const Arg& a) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
    return static_cast<D>(ArgToFloat(a));
  } else if constexpr (std::is_same_v<D, bool>) {
    return ArgToBool(a);
  } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
    return static_cast<D>(ArgToInt(a));
  } else if constexpr (std::is_same_v<D, std::string>) {
    return ArgToStr(a);
  } else if constexpr (std::is_same_v<D, GameObject*>) {
    return ArgToObject(a);
  } else {
    static_assert(sizeof(D) == 0, "unsupported by-name parameter type");
  }
}
}  // namespace detail

class Reflector {
 public:
  virtual ~Reflector() = default;

  // A scene-set field.
  template <class T>
  void f(const char* name, T& field) {
    FieldAccessImpl<T> access(field);
    OnField(name, access);
  }

  // A method callable by name: no parameter or one (bool, int, float, string, object, enum).
  template <class C, class R, class... A>
  void m(const char* name, R (C::*method)(A...)) {
    static_assert(sizeof...(A) <= 1, "by-name methods take at most one parameter");
    if (!WantsMethods()) return;
    MethodEntry e;
    e.name = name;
    if constexpr (std::is_same_v<R, Routine>) {
      e.returnsRoutine = true;
      e.makeRoutine = [method](Component& c, const Arg& a) -> Routine {
        if constexpr (sizeof...(A) == 0) {
          return (static_cast<C&>(c).*method)();
        } else {
          return (static_cast<C&>(c).*method)(detail::ConvertArg<A...>(a));
        }
      };
    } else {
      e.call = [method](Component& c, const Arg& a) {
        if constexpr (sizeof...(A) == 0) {
          (static_cast<C&>(c).*method)();
        } else {
          (static_cast<C&>(c).*method)(detail::ConvertArg<A...>(a));
        }
      };
    }
    OnMethod(std::move(e));
  }

 protected:
  virtual void OnField(const char* name, FieldAccess& access) {}
  virtual void OnMethod(MethodEntry entry) {}
  virtual bool WantsMethods() const { return false; }
};

// Collects the field accessors of one instance, in declaration order.
class FieldList : public Reflector {
 public:
  struct Item {
    std::string name;
    std::unique_ptr<FieldAccess> access;
  };
  template <class R>
  static FieldList Of(R& reflected) {
    FieldList l;
    reflected.Reflect(l);
    return l;
  }
  std::vector<Item>& items() { return items_; }
  FieldAccess* Find(const std::string& name);

 protected:
  void OnField(const char* name, FieldAccess& access) override;

 private:
  std::vector<Item> items_;
};

// Loads, dumps and remaps records through their declarations.
void LoadFields(FieldList& fields, const json& value, LoadContext& ctx);
json DumpFields(FieldList& fields);

// Loads a record; on any error the record is left as it was (never half-filled).
template <ReflectedRecord R>
void LoadRecord(R& r, const json& value, LoadContext& ctx) {
  R tmp = r;
  auto fl = FieldList::Of(tmp);
  LoadFields(fl, value, ctx);
  r = std::move(tmp);
}
template <ReflectedRecord R>
json DumpRecord(R& r) {
  auto fl = FieldList::Of(r);
  return DumpFields(fl);
}

// ---- codecs ----
[[noreturn]] void ThrowTypeError(const char* want, const json& got);
// A JSON number as a float; beyond a float's range (1e39) it is a wrong value, since the field
// would hold infinity, which JSON cannot write back.
float LoadFloat(const json& j, const char* want);
json DumpObjectRef(Object* o);

template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
struct FieldCodec<T> {
  static void Load(const json& j, T& v, LoadContext&) {
    if constexpr (std::is_integral_v<T>) {
      // A number that the field cannot hold is a wrong value, not a silently wrapped one.
      constexpr auto lo = std::numeric_limits<T>::min();
      constexpr auto hi = std::numeric_limits<T>::max();
      if (j.is_number_unsigned()) {
        auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi)) ThrowTypeError("an integer in range", j);
        v = static_cast<T>(u);
      } else if (j.is_number_integer()) {
        auto i = j.get<long long>();
        if (std::cmp_less(i, lo) || std::cmp_greater(i, hi)) {
          ThrowTypeError("an integer in range", j);
        }
        v = static_cast<T>(i);
      } else if (j.is_number_float() && j.get<double>() == std::trunc(j.get<double>()) &&
                 j.get<double>() >= static_cast<double>(lo) &&
                 j.get<double>() < static_cast<double>(hi) + 1.0) {
        v = static_cast<T>(j.get<double>());
      } else {
        ThrowTypeError("an integer", j);
      }
    } else {
      if constexpr (std::is_same_v<T, float>) {
        v = LoadFloat(j, "a number in a float's range");
      } else {
        if (!j.is_number()) ThrowTypeError("a number", j);
        v = static_cast<T>(j.get<double>());
      }
    }
  }
  static json Dump(const T& v) { return v; }
  static void Remap(T&, const RemapContext&) {}
};

template <>
struct FieldCodec<bool> {
  static void Load(const json& j, bool& v, LoadContext&) {
    if (!j.is_boolean()) ThrowTypeError("true or false", j);
    v = j.get<bool>();
  }
  static json Dump(const bool& v) { return v; }
  static void Remap(bool&, const RemapContext&) {}
};

template <>
struct FieldCodec<std::string> {
  static void Load(const json& j, std::string& v, LoadContext&) {
    if (!j.is_string()) ThrowTypeError("a string", j);
    v = j.get<std::string>();
  }
  static json Dump(const std::string& v) { return v; }
  static void Remap(std::string&, const RemapContext&) {}
};

template <class E>
  requires std::is_enum_v<E>
struct FieldCodec<E> {
  static void Load(const json& j, E& v, LoadContext&) {
    if (j.is_number_integer()) {
      v = static_cast<E>(j.get<int>());
      return;
    }
    if constexpr (EnumNames<E>::defined) {
      if (j.is_string()) {
        const auto& names = EnumNames<E>::names();
        for (size_t i = 0; i < names.size(); ++i) {
          if (names[i] == j.get<std::string>()) {
            v = static_cast<E>(i);
            return;
          }
        }
        throw FieldError("unknown enum member " + j.dump());
      }
    }
    ThrowTypeError("an enum member (number or name)", j);
  }
  static json Dump(const E& v) {
    if constexpr (EnumNames<E>::defined) {
      const auto& names = EnumNames<E>::names();
      auto i = static_cast<size_t>(v);
      if (i < names.size()) return names[i];
    }
    return static_cast<int>(v);
  }
  static void Remap(E&, const RemapContext&) {}
};

void LoadFloats(const json& j, float* out, int n, const char* what);

template <>
struct FieldCodec<Vector2> {
  static void Load(const json& j, Vector2& v, LoadContext&) { LoadFloats(j, &v.x, 2, "[x, y]"); }
  static json Dump(const Vector2& v) { return json::array({v.x, v.y}); }
  static void Remap(Vector2&, const RemapContext&) {}
};
template <>
struct FieldCodec<Vector3> {
  static void Load(const json& j, Vector3& v, LoadContext&) { LoadFloats(j, &v.x, 3, "[x, y, z]"); }
  static json Dump(const Vector3& v) { return json::array({v.x, v.y, v.z}); }
  static void Remap(Vector3&, const RemapContext&) {}
};
template <>
struct FieldCodec<Vector4> {
  static void Load(const json& j, Vector4& v, LoadContext&) {
    LoadFloats(j, &v.x, 4, "[x, y, z, w]");
  }
  static json Dump(const Vector4& v) { return json::array({v.x, v.y, v.z, v.w}); }
  static void Remap(Vector4&, const RemapContext&) {}
};
template <>
struct FieldCodec<Color> {
  static void Load(const json& j, Color& v, LoadContext&);
  static json Dump(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
  static void Remap(Color&, const RemapContext&) {}
};
// Quaternions are written as Euler angles [x, y, z] in degrees.
template <>
struct FieldCodec<Quaternion> {
  static void Load(const json& j, Quaternion& v, LoadContext&) {
    Vector3 e;
    LoadFloats(j, &e.x, 3, "Euler angles [x, y, z]");
    v = Quaternion::Euler(e);
  }
  static json Dump(const Quaternion& v) {
    Vector3 e = v.EulerAngles();
    return json::array({e.x, e.y, e.z});
  }
  static void Remap(Quaternion&, const RemapContext&) {}
};

template <class T>
struct FieldCodec<Ref<T>> {
  static void Load(const json& j, Ref<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.Reset();
      return;
    }
    Object* o = ctx.Resolve(j, [](Object* c) { return dynamic_cast<T*>(c) != nullptr; });
    if (!o) throw FieldError("reference " + j.dump() + " names no " + PrettyTypeName(typeid(T)));
    v.Reset(dynamic_cast<T*>(o));
  }
  static json Dump(const Ref<T>& v) { return DumpObjectRef(v.get()); }
  static void Remap(Ref<T>& v, const RemapContext& ctx) {
    if (T* p = v.get()) v.Reset(dynamic_cast<T*>(ctx.Map(p)));
  }
};

template <class T, class A>
struct FieldCodec<std::vector<T, A>> {
  static void Load(const json& j, std::vector<T, A>& v, LoadContext& ctx) {
    if (!j.is_array()) ThrowTypeError("a list", j);
    std::vector<T, A> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Load(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
    v = std::move(out);
  }
  static json Dump(const std::vector<T, A>& v) {
    json a = json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Dump(e));
    return a;
  }
  static void Remap(std::vector<T, A>& v, const RemapContext& ctx) {
    for (auto& e : v) FieldCodec<T>::Remap(e, ctx);
  }
};

template <ReflectedRecord T>
struct FieldCodec<T> {
  static void Load(const json& j, T& v, LoadContext& ctx) {
    if (!j.is_object()) ThrowTypeError("an object", j);
    T fresh{};
    LoadRecord(fresh, j, ctx);
    v = std::move(fresh);
  }
  static json Dump(const T& v) { return DumpRecord(const_cast<T&>(v)); }
  static void Remap(T& v, const RemapContext& ctx) {
    auto fl = FieldList::Of(v);
    for (auto& it : fl.items()) it.access->Remap(ctx);
  }
};

template <class T>
void FieldAccessImpl<T>::ReflectRecord(Reflector& r) {
  if constexpr (ReflectedRecord<T>) v_.Reflect(r);
}

template <class T>
ordered_json StoredField<T>::DumpOrdered(const T& v) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<long long>(v);
  } else if constexpr (ReflectedRecord<T>) {
    auto fl = FieldList::Of(const_cast<T&>(v));
    ordered_json out = ordered_json::object();
    for (auto& it : fl.items()) out[it.name] = it.access->DumpOrdered();
    return out;
  } else if constexpr (IsVector<T>::value) {
    ordered_json out = ordered_json::array();
    for (const auto& e : v) out.push_back(StoredField<typename IsVector<T>::type>::DumpOrdered(e));
    return out;
  } else {
    return ordered_json(FieldCodec<T>::Dump(v));
  }
}

// ---- the type registry: components created by class name ----
namespace TypeRegistry {
using Factory = std::function<std::unique_ptr<Component>()>;
void Register(const std::string& name, std::type_index type, Factory factory);
std::unique_ptr<Component> Create(const std::string& name);
bool Has(const std::string& name);
// The registered name of a component class, or its C++ name when not registered.
std::string NameOf(const std::type_info& type);
std::vector<std::string> Names();
}  // namespace TypeRegistry

// A new component of class T with the set of callbacks its class defines (component.h).
template <class T>
std::unique_ptr<Component> MakeComponent();

template <class T>
struct ComponentRegistrar {
  explicit ComponentRegistrar(const char* name) {
    TypeRegistry::Register(name, typeid(T), [] { return MakeComponent<T>(); });
  }
};

#define ENGINE_CAT2(a, b) a##b
#define ENGINE_CAT(a, b) ENGINE_CAT2(a, b)
// Registers a component class under its own name (or a given one, e.g. "Localization.TextReader").
#define REGISTER_COMPONENT(Class) \
  static ::engine::ComponentRegistrar<Class> ENGINE_CAT(registrar_, __LINE__)(#Class)
#define REGISTER_COMPONENT_AS(Class, Name) \
  static ::engine::ComponentRegistrar<Class> ENGINE_CAT(registrar_, __LINE__)(Name)

// The by-name method table of a component's class, built once per class.
const MethodEntry* FindMethod(Component& c, const std::string& name);

}  // namespace engine
