// Components: the parts of a game object. Scripts derive from `Behaviour` and override the
// lifecycle callbacks they need; the engine calls them in the frame order of the runtime.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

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

}  // namespace engine

#include "engine/core/gameobject.h"
