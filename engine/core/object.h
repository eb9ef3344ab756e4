// Base of everything the engine owns (objects, components, assets) and the weak reference
// `Ref<T>`: a reference to a destroyed object reads empty, and using an empty reference raises
// a `ScriptError` that the engine catches where it dispatched the call.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

// A fault inside game code (empty reference, bad index, ...). Caught at the dispatch point.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False once destruction has taken effect.
  bool IsAlive() const { return life_->alive; }
  uint64_t InstanceId() const { return id_; }
  virtual std::string DebugName() const { return "Object"; }

  struct Life {
    bool alive = true;
  };
  const std::shared_ptr<Life>& life() const { return life_; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<Life> life_;
  uint64_t id_;
};

[[noreturn]] void ThrowEmptyReference(const std::type_info& type, bool wasSet);
std::string PrettyTypeName(const std::type_info& type);

// Weak reference to an engine object. Reads empty once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) {
    Reset(o.get());
  }

  void Reset(T* p = nullptr) {
    ptr_ = p;
    life_ = p ? static_cast<const Object*>(p)->life() : nullptr;
    set_ = p != nullptr;
  }
  // The object, or nullptr when never set or destroyed.
  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // Access that raises ScriptError on an empty reference.
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  T& deref() const {
    T* p = get();
    if (!p) ThrowEmptyReference(typeid(T), set_);
    return *p;
  }
  // True if this was set to an object that has since been destroyed.
  bool dangling() const { return set_ && !get(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Object::Life> life_;
  bool set_ = false;
};

}  // namespace engine
