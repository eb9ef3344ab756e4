// Components: the parts of a game object. Scripts derive from `Behaviour` and override the
// lifecycle callbacks they need; the engine calls them in the frame order of the runtime.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The frame and contact callbacks a component class defines, one bit each. The runtime and the
// physics reports call only the components whose class defines the callback: the others would
// run the empty default.
namespace Callback {
enum : uint32_t {
  Update = 1u << 0,
  LateUpdate = 1u << 1,
  FixedUpdate = 1u << 2,
  TriggerEnter = 1u << 3,
  TriggerStay = 1u << 4,
  TriggerExit = 1u << 5,
  CollisionEnter = 1u << 6,
  CollisionStay = 1u << 7,
  CollisionExit = 1u << 8,
  All = (1u << 9) - 1,
};
}  // namespace Callback

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  // The registered class name ("GameManager", "Rigidbody", ...).
  std::string TypeName() const;
  std::string DebugName() const override;

  // Scene-set fields and by-name methods of the class (see reflect.h).
  virtual void Reflect(Reflector& r) {}

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool CompareTag(const std::string& tag) const;

  // Other components of the same object.
  template <class T>
  T* GetComponent() const;

  // ---- lifecycle (all optional) ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& c) {}
  virtual void OnCollisionStay(const Collision& c) {}
  virtual void OnCollisionExit(const Collision& c) {}
  virtual void OnApplicationFocus(bool focus) {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

  // ---- calls by name on this component ----
  void CallLater(const std::string& method, float delay);
  // First call after `delay`, then every `interval` seconds (0 or less: once per frame).
  void CallRepeating(const std::string& method, float delay, float interval);
  void CancelCalls(const std::string& method);
  void CancelCalls();
  bool IsCallPending(const std::string& method) const;
  bool IsCallPending() const;
  // Calls a method of this component by name now. Logs an error if there is none.
  bool CallByName(const std::string& method, const Arg& arg = {});

  // ---- routines ----
  RoutineHandle StartRoutine(Routine routine);
  // Starts a routine method by name with at most one argument.
  RoutineHandle StartRoutine(const std::string& method, const Arg& arg = {});
  void StopRoutine(RoutineHandle c);
  void StopRoutine(const std::string& method);
  void StopAllRoutines();

  // Internal state used by the runtime.
  struct State {
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool destroyRequested = false;
    bool isTransform = false;
    uint32_t callbacks = Callback::All;  // what the class defines (all when unknown)
  };
  State& state() { return state_; }
  void AttachTo(GameObject* owner) { owner_ = owner; }
  void MarkDestroyed() { MarkDead(); }

 protected:
  Component() = default;

 private:
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  State state_;
};

// Base of scripts and other switchable components.
class Behaviour : public Component {};

namespace detail {
// True while T still has Component's own `member` of type `Type` (T leaves the callback at its
// default). An overloaded or hidden member counts as defined, so it is always called.
#define ENGINE_KEEPS_DEFAULT(T, member, Type) \
  requires { requires std::is_same_v<decltype(&T::member), Type>; }
}  // namespace detail

// The callbacks class T defines, for `Component::State::callbacks`.
template <class T>
constexpr uint32_t CallbacksOf() {
  using Frame = void (Component::*)();
  using Trigger = void (Component::*)(Collider*);
  using Contact = void (Component::*)(const Collision&);
  uint32_t set = 0;
  if constexpr (!ENGINE_KEEPS_DEFAULT(T, Update, Frame)) set |= Callback::Update;
  if constexpr (!ENGINE_KEEPS_DEFAULT(T, LateUpdate, Frame)) set |= Callback::LateUpdate;
  if constexpr (!ENGINE_KEEPS_DEFAULT(T, FixedUpdate, Frame)) set |= Callback::FixedUpdate;
  if constexpr (!ENGINE_KEEPS_DEFAULT(T, OnTriggerEnter, Trigger)) set |= Callback::TriggerEnter;
  if constexpr (!ENGINE_KEEPS_DEFAULT(T, OnTriggerStay, Trigger)) set |= Callback::TriggerStay;
  if constexpr (!ENGINE_KEEPS_DEFAULT(T, OnTriggerExit, Trigger)) set |= Callback::TriggerExit;
  if constexpr (!ENGINE_KEEPS_DEFAULT(T, OnCollisionEnter, Contact))
    set |= Callback::CollisionEnter;
  if constexpr (!ENGINE_KEEPS_DEFAULT(T, OnCollisionStay, Contact)) set |= Callback::CollisionStay;
  if constexpr (!ENGINE_KEEPS_DEFAULT(T, OnCollisionExit, Contact)) set |= Callback::CollisionExit;
  return set;
}
#undef ENGINE_KEEPS_DEFAULT

template <class T>
std::unique_ptr<Component> MakeComponent() {
  auto c = std::make_unique<T>();
  c->state().callbacks = CallbacksOf<T>();
  return c;
}

}  // namespace engine

#include "engine/core/gameobject.h"
