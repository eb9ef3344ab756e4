// Field types of stored records.
//
// `engine::List<T>` is the platform's growable list as the stored formats hold it: besides its
// items it keeps a capacity (0, then 4, doubling when full) and a version that counts changes,
// because the binary object format writes both and a list read from a file must write back the
// same bytes. Items change only through Add, Set, RemoveAt and Clear, so the version stays true.
// It loads from JSON (scene data, records) as a plain array, one Add per item.
//
// `std::optional<T>` is a nullable value (a null string or list): JSON null, a stored null.
//
// ListView and NullableView are their views for storage formats (interfaces in reflect.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

template <class T>
class ListView;

template <class T>
class List {
  static_assert(!std::is_same_v<T, bool>, "store flags as List<int>");

 public:
  List() = default;
  List(std::initializer_list<T> items) {
    for (const auto& e : items) Add(e);
  }

  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  int capacity() const { return capacity_; }
  int version() const { return version_; }

  const T& operator[](int i) const {
    Check(i);
    return items_[static_cast<size_t>(i)];
  }
  void Set(int i, T item) {
    Check(i);
    items_[static_cast<size_t>(i)] = std::move(item);
    ++version_;
  }
  void Add(T item) {
    if (size() == capacity_) Grow(size() + 1);
    items_.push_back(std::move(item));
    ++version_;
  }
  void RemoveAt(int i) {
    Check(i);
    items_.erase(items_.begin() + i);
    ++version_;
  }
  // Keeps the capacity; counts as a change even when the list was empty.
  void Clear() {
    items_.clear();
    ++version_;
  }

  const std::vector<T>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // A list as stored: `items` within `capacity` (at least the item count), at `version`.
  static List Restore(std::vector<T> items, int capacity, int version) {
    List l;
    l.capacity_ = std::max(capacity, static_cast<int>(items.size()));
    l.items_ = std::move(items);
    l.version_ = version;
    return l;
  }

 private:
  friend class ListView<T>;
  friend struct FieldCodec<List<T>>;

  static constexpr int64_t kMaxCapacity = 0x7FEFFFFF;

  void Check(int i) const {
    if (i < 0 || i >= size()) {
      throw ScriptError("list index " + std::to_string(i) + " out of range (count " +
                        std::to_string(size()) + ")");
    }
  }
  void Grow(int min) {
    int64_t next = capacity_ == 0 ? 4 : int64_t{capacity_} * 2;
    next = std::min(next, kMaxCapacity);
    capacity_ = static_cast<int>(std::max<int64_t>(next, min));
  }

  std::vector<T> items_;
  int capacity_ = 0;
  int version_ = 0;
};

template <class T>
class ListView final : public ListAccess {
 public:
  explicit ListView(List<T>& l) : l_(l) {}
  const std::type_info& elementType() const override { return typeid(T); }
  bool elementIsRecord() const override { return ReflectedRecord<T>; }
  std::string elementClass() const override {
    if constexpr (requires { T::kNrbfClass; }) {
      return std::string(T::kNrbfClass);
    } else {
      return {};
    }
  }
  int size() const override { return l_.size(); }
  int capacity() const override { return l_.capacity(); }
  int version() const override { return l_.version(); }
  std::unique_ptr<FieldAccess> Element(int i) override {
    l_.Check(i);
    return std::make_unique<FieldAccessImpl<T>>(l_.items_[static_cast<size_t>(i)]);
  }
  void Restore(int size, int capacity, int version) override {
    l_ = List<T>::Restore(std::vector<T>(static_cast<size_t>(size)), capacity, version);
  }
  void WithDefaultElement(const std::function<void(FieldAccess&)>& fn) const override {
    T item{};
    FieldAccessImpl<T> access(item);
    fn(access);
  }

 private:
  List<T>& l_;
};

template <class T>
class NullableView final : public NullableAccess {
 public:
  explicit NullableView(std::optional<T>& v) : v_(v) {}
  bool hasValue() const override { return v_.has_value(); }
  void Reset() override { v_.reset(); }
  std::unique_ptr<FieldAccess> Emplace() override {
    v_.emplace();
    return std::make_unique<FieldAccessImpl<T>>(*v_);
  }
  std::unique_ptr<FieldAccess> Value() override {
    if (!v_) return nullptr;
    return std::make_unique<FieldAccessImpl<T>>(*v_);
  }
  void WithDefaultValue(const std::function<void(FieldAccess&)>& fn) const override {
    T value{};
    FieldAccessImpl<T> access(value);
    fn(access);
  }

 private:
  std::optional<T>& v_;
};

template <class T>
struct FieldCodec<List<T>> {
  static void Load(const json& j, List<T>& v, LoadContext& ctx) {
    if (!j.is_array()) ThrowTypeError("a list", j);
    List<T> out;
    for (size_t i = 0; i < j.size(); ++i) {
      T item{};
      try {
        FieldCodec<T>::Load(j[i], item, ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
      out.Add(std::move(item));
    }
    v = std::move(out);
  }
  static json Dump(const List<T>& v) {
    json a = json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Dump(e));
    return a;
  }
  static void Remap(List<T>& v, const RemapContext& ctx) {
    for (auto& e : v.items_) FieldCodec<T>::Remap(e, ctx);
  }
};

template <class T>
struct FieldCodec<std::optional<T>> {
  static void Load(const json& j, std::optional<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    T value{};
    FieldCodec<T>::Load(j, value, ctx);
    v = std::move(value);
  }
  static json Dump(const std::optional<T>& v) {
    if (!v) return nullptr;
    return FieldCodec<T>::Dump(*v);
  }
  static void Remap(std::optional<T>& v, const RemapContext& ctx) {
    if (v) FieldCodec<T>::Remap(*v, ctx);
  }
};

template <class T>
struct StoredField<List<T>> {
  static ordered_json DumpOrdered(const engine::List<T>& v) {
    ordered_json a = ordered_json::array();
    for (const auto& e : v) a.push_back(StoredField<T>::DumpOrdered(e));
    return a;
  }
  static std::unique_ptr<ListAccess> List(engine::List<T>& v) {
    return std::make_unique<ListView<T>>(v);
  }
  static std::unique_ptr<NullableAccess> Nullable(engine::List<T>&) { return nullptr; }
};

template <class T>
struct StoredField<std::optional<T>> {
  static ordered_json DumpOrdered(const std::optional<T>& v) {
    if (!v) return nullptr;
    return StoredField<T>::DumpOrdered(*v);
  }
  static std::unique_ptr<ListAccess> List(std::optional<T>&) { return nullptr; }
  static std::unique_ptr<NullableAccess> Nullable(std::optional<T>& v) {
    return std::make_unique<NullableView<T>>(v);
  }
};

}  // namespace engine
