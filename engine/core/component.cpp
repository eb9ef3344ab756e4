/*
 * Passes a component's requests for timed calls, routines and enabling on to the runtime, with
 * `this` as the key they are kept under. Methods given by name go through FindMethod first when
 * they are to run now, while timed calls hand over the bare name. The owner must be attached
 * before the transform or tag is used, since both go through it unchecked.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

std::string Component::TypeName() const { return TypeRegistry::NameOf(typeid(*this)); }

std::string Component::DebugName() const { return Describe(this); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A component without an owner only stores the flag. Cloning relies on this: it sets the flag on
  // a new component before attaching it.
  if (owner_) Runtime::Get().ApplyEnabled(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

bool Component::CompareTag(const std::string& tag) const { return owner_->CompareTag(tag); }

void Component::CallLater(const std::string& method, float delay) {
  Runtime::Get().AddTimedCall(this, method, delay, 0, false);
}
void Component::CallRepeating(const std::string& method, float delay, float interval) {
  Runtime::Get().AddTimedCall(this, method, delay, interval, true);
}
void Component::CancelCalls(const std::string& method) {
  Runtime::Get().CancelCalls(this, &method);
}
void Component::CancelCalls() { Runtime::Get().CancelCalls(this, nullptr); }
bool Component::IsCallPending(const std::string& method) const {
  return Runtime::Get().IsCallPending(this, &method);
}
bool Component::IsCallPending() const { return Runtime::Get().IsCallPending(this, nullptr); }

// True means the method was found, not that its work is over: a routine method is only started
// here.
bool Component::CallByName(const std::string& method, const Arg& arg) {
  const MethodEntry* e = FindMethod(*this, method);
  if (!e) {
    Log::Error(Describe(this) + " has no method '" + method + "' to call by name");
    return false;
  }
  if (Trace::Verbose()) Trace::Emit("call", {{"object", gameObject().name()}, {"method", method}});
  if (e->returnsRoutine) {
    StartRoutine(e->makeRoutine(*this, arg));
  } else {
    e->call(*this, arg);
  }
  return true;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // No method name is known here, so the name is empty; the overload below passes the one
  // StopRoutine(method) looks for.
  return Runtime::Get().StartRoutine(this, std::move(routine), "");
}

RoutineHandle Component::StartRoutine(const std::string& method, const Arg& arg) {
  const MethodEntry* e = FindMethod(*this, method);
  // A method that exists but is no routine counts as missing: one error line and an empty handle.
  if (!e || !e->returnsRoutine) {
    Log::Error(Describe(this) + " has no routine '" + method + "' to start");
    return {};
  }
  if (Trace::Verbose()) Trace::Emit("call", {{"object", gameObject().name()}, {"method", method}});
  return Runtime::Get().StartRoutine(this, e->makeRoutine(*this, arg), method);
}

void Component::StopRoutine(RoutineHandle c) { Runtime::Get().StopRoutine(this, c); }
void Component::StopRoutine(const std::string& method) {
  Runtime::Get().StopRoutinesNamed(this, method);
}
void Component::StopAllRoutines() { Runtime::Get().StopRoutines(this); }

}  // namespace engine
