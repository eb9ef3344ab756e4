/*
 * Turns the object towards lookatObj on each update; when that reference is empty, Update only
 * picks a target again and the turning waits for a later frame.
 */
#include "core/arrow_look_at.h"

REGISTER_COMPONENT(ArrowLookAt);

void ArrowLookAt::Reflect(engine::Reflector& r) {
  r.f("MyDestination", MyDestination);
  r.f("lookatObj", lookatObj);
}

// A tagged object wins over MyDestination; with neither, lookatObj stays as it is.
void ArrowLookAt::PickTarget() {
  if (engine::GameObject* tagged = engine::GameObject::FindWithTag("Target")) {
    lookatObj = tagged;
  } else if (MyDestination) {
    lookatObj = MyDestination;
  }
}

void ArrowLookAt::Awake() { PickTarget(); }

void ArrowLookAt::Start() { MyDestination = engine::GameObject::FindWithTag("Target"); }

void ArrowLookAt::Update() {
  if (!lookatObj) {
    PickTarget();
    return;
  }
  transform().LookAt(lookatObj->transform());
}
