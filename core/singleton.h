// One instance per type: the first component of type `T` to be created publishes itself in
// `Instance`; any later one destroys itself and its object.
#pragma once

#include "engine/core/engine.h"

template <class T>
class Singleton : public engine::Behaviour {
 public:
  // The first instance; empty until one is created (and again once it is destroyed).
  static inline engine::Ref<T> Instance;

  // The creation step: keep the first instance, destroy a later one with its object.
  void Awake() override {
    if (!Instance) {
      Instance.Reset(static_cast<T*>(this));
    } else if (Instance.get() != this) {
      engine::Destroy(&gameObject());
    }
  }

  // True while this component is the published instance.
  bool IsInstance() const { return Instance.get() == static_cast<const T*>(this); }
};
