/*
 * Runs the life of objects and components and drives their callbacks each frame. One map owns the
 * objects, while flat lists of raw pointers drive the frame loops, so a freed object is first
 * marked dead and its memory parked until ProcessDestroys ends with CompactLists. Loops that call
 * into components therefore test IsAlive before using a pointer, and many take the list size
 * beforehand because callbacks may append. Timed calls and routines hold their owner's Life, which
 * tells whether the raw pointer may still be used. DISPATCH turns an exception from a callback
 * into an error line, so one failing component doesn't stop the frame.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

std::string Describe(const Component* c) {
  if (!c) return "(none)";
  return c->gameObject().name() + " (" + c->TypeName() + ")";
}

namespace detail {
// Waits are stamped with the same frame clocks that RunRoutines compares them with. A wait begun
// inside FixedUpdate therefore counts from the frame's time, not from fixedTime.
double ScaledClock() { return Runtime::Get().time().time; }
double RealClock() { return Runtime::Get().time().unscaledTime; }
}  // namespace detail

// A call by method name at a scaled time. `target` may be used only while `life->alive` holds.
struct TimedCall {
  Component* target;
  std::shared_ptr<Object::Life> life;
  std::string method;
  double due;
  float interval;
  bool repeat;
  bool cancelled = false;
  // UINT64_MAX means not run yet, since no real frame count gets there.
  uint64_t lastFrame = UINT64_MAX;
  // Breaks ties between equal due times, so calls due together run in the order they were added.
  uint64_t seq;
};

// Owns one coroutine frame through `h`. While `running` is set the coroutine is on the call stack
// and must not be destroyed; a stop then only sets `dead`, and whoever resumed it destroys the
// frame afterwards.
struct RoutineRec {
  uint64_t id;
  Component* owner;
  std::shared_ptr<Object::Life> life;
  std::string name;
  Routine::Handle h;
  bool running = false;
  bool dead = false;
  // Frame in which the routine last gave back control. RunRoutines skips it for the rest of that
  // frame.
  uint64_t suspendedFrame = 0;
};

struct DelayedDestroy {
  Object* target;
  std::shared_ptr<Object::Life> life;
  double due;
};

struct Runtime::Impl {
  // Keyed by address so that a possibly stale pointer can be looked up without reading through it.
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> owned;
  std::vector<Component*> comps;  // non-transform components of scene objects, creation order
  // Those of `comps` whose class defines FixedUpdate, Update, LateUpdate, in the same order.
  std::vector<Component*> fixedUpdates, updates, lateUpdates;
  // Components enabled but not yet started. One may be listed twice if it is disabled and enabled
  // again before its Start; RunStarts sorts that out with the `started` flag.
  std::vector<Component*> pendingStart;
  std::vector<GameObject*> batchObjects;
  // Freed objects and components, kept until the lists above no longer point at them.
  std::vector<std::unique_ptr<GameObject>> deadObjects;
  std::vector<std::unique_ptr<Component>> deadComponents;
  std::vector<Object*> destroyQueue;
  std::vector<DelayedDestroy> delayed;
  std::vector<TimedCall> timedCalls;
  // Kept between frames so its capacity is reused.
  std::vector<size_t> dueScratch;
  std::vector<std::unique_ptr<RoutineRec>> routines;
  uint64_t nextSeq = 1;
  uint64_t nextRoutine = 1;
  // Set when something is freed, so that frames without destroys skip the sweep of the lists.
  bool compsDirty = false;
  bool objectsDirty = false;
};

Runtime& Runtime::Get() {
  static Runtime* rt = new Runtime();  // never destroyed: objects may outlive static teardown
  return *rt;
}

// Slot 0 must stay the survivors' scene, as SurvivorScene() returns 0, and slot 1 is the initial
// active scene.
Runtime::Runtime() : impl_(std::make_unique<Impl>()) {
  scenes_.push_back({"KeepAcrossLoads", -1, true});
  scenes_.push_back({"Untitled", -1, true});
}
Runtime::~Runtime() = default;

// Registered systems and the end-of-frame hook stay in place; objects, calls, routines, scenes and
// clocks start over.
void Runtime::Reset() {
  Runtime& rt = Get();
  auto& I = *rt.impl_;
  // Coroutine frames go while the components still exist, because the destructors of their locals
  // may refer to them.
  for (auto& r : I.routines) {
    if (r->h && !r->running) r->h.destroy();
    r->h = {};
  }
  I.routines.clear();
  I.timedCalls.clear();
  I.delayed.clear();
  I.destroyQueue.clear();
  I.pendingStart.clear();
  I.batchObjects.clear();
  I.comps.clear();
  I.fixedUpdates.clear();
  I.updates.clear();
  I.lateUpdates.clear();
  // Systems drop their state before the objects they may point at are freed.
  for (auto* s : rt.systems_) s->OnReset();
  // Free objects without callbacks.
  for (auto& [g, up] : I.owned) {
    for (auto& c : up->components_) c->MarkDestroyed();
    g->MarkDead();
  }
  I.owned.clear();
  I.deadObjects.clear();
  I.deadComponents.clear();
  rt.objectOrder_.clear();
  rt.scenes_.clear();
  rt.scenes_.push_back({"KeepAcrossLoads", -1, true});
  rt.scenes_.push_back({"Untitled", -1, true});
  rt.activeScene_ = 1;
  rt.time_ = TimeState{};
  rt.batchDepth_ = 0;
  rt.quitRequested_ = false;
}

// Adding a system twice has no effect. Systems are called in the order they were added and are not
// owned here.
void Runtime::AddSystem(EngineSystem* s) {
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void Runtime::RemoveSystem(EngineSystem* s) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

void Runtime::ReportCallbackError(const Component* c, const char* what, const char* error) {
  Log::Error(Describe(c) + "." + what + ": " + error);
}

// `method` must be a string literal, since it is joined to its neighbours at compile time. The
// component is copied to `c_` so the handlers don't evaluate the argument again.
#define DISPATCH(c, method, call)                                              \
  do {                                                                         \
    Component* c_ = (c);                                                       \
    try {                                                                      \
      call;                                                                    \
    } catch (const std::exception& e) {                                        \
      Log::Error(Describe(c_) + "." method ": " + e.what());                   \
    } catch (...) {                                                            \
      Log::Error(Describe(c_) + "." method ": unknown error");                 \
    }                                                                          \
  } while (0)

// ---------------------------------------------------------------- objects

GameObject* Runtime::NewObject(const std::string& name, int scene) {
  auto up = std::unique_ptr<GameObject>(new GameObject());
  GameObject* g = up.get();
  g->name_ = name;
  g->scene_ = scene;
  impl_->owned.emplace(g, std::move(up));
  // An object with a negative scene is left out of objectOrder_, so LiveObjects and
  // UnloadSceneObjects don't see it.
  if (scene >= 0) {
    objectOrder_.push_back(g);
    // With the flag set, components added later in the batch return early from OnComponentAdded,
    // and the object is listed once.
    if (batchDepth_ > 0) {
      g->batchPending_ = true;
      impl_->batchObjects.push_back(g);
    }
  }
  g->AddComponentInstance(std::make_unique<Transform>());
  return g;
}

void Runtime::BeginBatch() { ++batchDepth_; }

// Batches nest: going from depth 2 to 1 does nothing, and only the step from 1 to 0 runs the
// callbacks. A call without an open batch is ignored.
void Runtime::EndBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  // The list is taken out first so that a batch opened by one of the callbacks fills a fresh one.
  auto list = std::move(impl_->batchObjects);
  impl_->batchObjects.clear();
  // Every flag is cleared before the first callback; otherwise a callback that activates a later
  // object would be turned away by ApplyActivation.
  for (GameObject* g : list)
    if (g) g->batchPending_ = false;  // objects freed inside the batch left nullptr
  for (GameObject* g : list) {
    // FreeObject blanks entries in impl_->batchObjects, not in this local list, so an object
    // destroyed by an earlier callback is still listed here. The lookup in `owned` catches it, and
    // nullptr, before `g` is read.
    if (impl_->owned.count(g) && g->IsAlive() && !g->destroyRequested_ && g->activeInHierarchy())
      CallAwakeEnable(g);
  }
}

void Runtime::OnComponentAdded(Component* c) {
  GameObject* g = &c->gameObject();
  if (g->isTemplate()) return;
  impl_->comps.push_back(c);
  // The mask lists which frame callbacks the class defines, so the frame loops visit only
  // components that have something to run.
  uint32_t defines = c->state().callbacks;
  if (defines & Callback::FixedUpdate) impl_->fixedUpdates.push_back(c);
  if (defines & Callback::Update) impl_->updates.push_back(c);
  if (defines & Callback::LateUpdate) impl_->lateUpdates.push_back(c);
  if (g->batchPending_) return;
  // An existing object that gains a component during a batch joins the batch too. CallAwakeEnable
  // later skips the components that already had their callbacks.
  if (batchDepth_ > 0) {
    g->batchPending_ = true;
    impl_->batchObjects.push_back(g);
    return;
  }
  // On an inactive object even Awake waits; CallAwakeEnable delivers it on the first activation.
  if (!g->activeInHierarchy()) return;
  c->state().awoken = true;
  DISPATCH(c, "Awake", c->Awake());
  if (c->IsAlive() && c->enabled() && !c->state().destroyRequested && g->activeInHierarchy()) {
    c->state().enabledCalled = true;
    DISPATCH(c, "OnEnable", c->OnEnable());
    impl_->pendingStart.push_back(c);
  }
}

// Brings an active object's components up one at a time: the first gets Awake and OnEnable before
// the second gets Awake. The `awoken` and `enabledCalled` flags make it harmless to call again.
void Runtime::CallAwakeEnable(GameObject* g) {
  // Components added by these callbacks run their own callbacks when added.
  size_t n = g->components_.size();
  // The second bound is needed because a callback may remove components with DestroyNow, which
  // shrinks the vector.
  for (size_t i = 0; i < n && i < g->components_.size(); ++i) {
    Component* c = g->components_[i].get();
    if (c->state().isTransform || !c->IsAlive() || c->state().destroyRequested) continue;
    // A callback may have deactivated the object; the remaining components then get their turn at
    // the next activation.
    if (!g->activeInHierarchy()) return;
    if (!c->state().awoken) {
      c->state().awoken = true;
      DISPATCH(c, "Awake", c->Awake());
    }
    // Awake may have disabled the component or already caused its OnEnable, so the state is read
    // afresh.
    if (c->IsAlive() && c->enabled() && !c->state().enabledCalled && g->activeInHierarchy()) {
      c->state().enabledCalled = true;
      DISPATCH(c, "OnEnable", c->OnEnable());
      if (!c->state().started) impl_->pendingStart.push_back(c);
    }
  }
}

// Lists a parent before its children. DestroyNow relies on this when it walks the list backwards
// to free children first.
void Runtime::CollectHierarchy(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (Transform* t : g->transform_->children_) CollectHierarchy(&t->gameObject(), out);
}

// `wasActive` is the object's state in the hierarchy before the change. Switching an object under
// an inactive parent leaves that state as it was, so no callbacks run.
void Runtime::ApplyActivation(GameObject* g, bool wasActive) {
  if (g->isTemplate()) return;
  bool now = g->activeInHierarchy();
  if (now == wasActive) return;
  std::vector<GameObject*> list;
  CollectHierarchy(g, list);
  for (GameObject* o : list) {
    if (o->batchPending_) continue;
    if (now) {
      // Tested per object, because a descendant may be switched off itself or a callback may just
      // have switched it off.
      if (o->activeInHierarchy()) CallAwakeEnable(o);
    } else {
      // Objects below that were already inactive saw no change.
      if (o != g && !o->activeSelf_) continue;
      for (auto& cu : o->components_) {
        Component* c = cu.get();
        if (c->state().isTransform) continue;
        // Deactivating the object stops its routines, whereas disabling a component in
        // ApplyEnabled does not. Timed calls go on in both cases.
        StopRoutines(c);
        // An object that is on itself but sits under one already off also gets this far; the flag
        // spares it an OnDisable without a matching OnEnable.
        if (c->state().enabledCalled) {
          c->state().enabledCalled = false;
          DISPATCH(c, "OnDisable", c->OnDisable());
        }
      }
    }
  }
}

void Runtime::ApplyEnabled(Component* c) {
  GameObject* g = &c->gameObject();
  if (g->isTemplate() || g->batchPending_ || c->state().isTransform) return;
  // Nothing to do yet: CallAwakeEnable reads `enabled()` when the object becomes active.
  if (!g->activeInHierarchy()) return;
  if (c->enabled() && !c->state().enabledCalled) {
    // Reached when a callback enables a component whose own turn in CallAwakeEnable has not come
    // yet.
    if (!c->state().awoken) {
      c->state().awoken = true;
      DISPATCH(c, "Awake", c->Awake());
    }
    c->state().enabledCalled = true;
    DISPATCH(c, "OnEnable", c->OnEnable());
    if (!c->state().started) impl_->pendingStart.push_back(c);
  } else if (!c->enabled() && c->state().enabledCalled) {
    c->state().enabledCalled = false;
    DISPATCH(c, "OnDisable", c->OnDisable());
  }
}

// Queues a destroy for the end of the frame. The request flags keep an object from being queued
// twice. A delayed request sets no flag, so the object counts as live until it is due: at time 10
// with delay 2 it goes in the first frame whose scaled time reaches 12.
void Runtime::RequestDestroy(Object* o, float delay) {
  if (!o->IsAlive()) return;
  if (delay > 0) {
    impl_->delayed.push_back({o, o->life(), time_.time + delay});
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    if (g->destroyRequested_) return;
    g->destroyRequested_ = true;
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->state().isTransform) {
      Log::Error("Destroying the transform of '" + c->gameObject().name() + "' is not allowed");
      return;
    }
    if (c->state().destroyRequested) return;
    c->state().destroyRequested = true;
  }
  impl_->destroyQueue.push_back(o);
}

void Runtime::DisableForDestroy(GameObject* g) {
  for (auto& cu : g->components_) {
    Component* c = cu.get();
    if (c->state().isTransform) continue;
    if (c->state().enabledCalled) {
      // Cleared before the call, so that a callback that leads back here can't run OnDisable
      // twice.
      c->state().enabledCalled = false;
      DISPATCH(c, "OnDisable", c->OnDisable());
    }
  }
}

// Destroys at once. For an object the work goes in passes over its whole hierarchy: flag,
// OnDisable, OnDestroy, then free. Callbacks can thus still reach their parents and children,
// since this call frees nothing until they have all run.
void Runtime::DestroyNow(Object* o) {
  if (!o || !o->IsAlive()) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    std::vector<GameObject*> list;
    CollectHierarchy(g, list);
    for (GameObject* x : list) x->destroyRequested_ = true;
    for (GameObject* x : list) DisableForDestroy(x);
    for (GameObject* x : list) {
      for (auto& cu : x->components_) {
        Component* c = cu.get();
        if (c->state().isTransform) continue;
        // A component that never had Awake gets no OnDestroy either.
        if (c->state().awoken) DISPATCH(c, "OnDestroy", c->OnDestroy());
      }
    }
    // Children first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) FreeObject(*it);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->state().isTransform) return;
    c->state().destroyRequested = true;
    if (c->state().enabledCalled) {
      c->state().enabledCalled = false;
      DISPATCH(c, "OnDisable", c->OnDisable());
    }
    if (c->state().awoken) DISPATCH(c, "OnDestroy", c->OnDestroy());
    // Done after the callbacks, so that routines and timed calls they started are dropped as well.
    StopRoutines(c);
    CancelCalls(c, nullptr);
    // Systems hear of it while the component is still alive.
    for (auto* s : systems_) s->OnDestroyed(c);
    c->MarkDestroyed();
    // The memory is kept until the lists that may still point at it are compacted.
    impl_->compsDirty = true;
    auto& v = c->gameObject().components_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
    if (it != v.end()) {
      impl_->deadComponents.push_back(std::move(*it));
      v.erase(it);
    }
  } else {
    // Assets and other objects: just mark them gone.
    for (auto* s : systems_) s->OnDestroyed(o);
  }
}

void Runtime::FreeObject(GameObject* g) {
  // A callback may already have freed an object on DestroyNow's list; the failed lookup makes the
  // second free do nothing.
  auto found = impl_->owned.find(g);
  if (found == impl_->owned.end()) return;
  for (auto& cu : g->components_) {
    Component* c = cu.get();
    StopRoutines(c);
    CancelCalls(c, nullptr);
    for (auto* s : systems_) s->OnDestroyed(c);
    c->MarkDestroyed();
  }
  for (auto* s : systems_) s->OnDestroyed(g);
  g->MarkDead();
  Transform* t = g->transform_;
  if (t && t->parent_) {
    auto& sib = t->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
    t->parent_ = nullptr;
  }
  if (t) {
    // DestroyNow frees the collected descendants first, so children found here were attached by a
    // callback after that. They live on as roots.
    for (Transform* ch : t->children_) {
      ch->parent_ = nullptr;
      ch->Touch();  // its pose is now its local one
    }
    t->children_.clear();
  }
  std::replace(impl_->batchObjects.begin(), impl_->batchObjects.end(), g,
               static_cast<GameObject*>(nullptr));
  // The memory is kept until the lists that may still point at it are compacted.
  impl_->compsDirty = true;
  impl_->objectsDirty = true;
  // Ownership moves out before the map entry is erased; erasing first would delete the object at
  // once.
  impl_->deadObjects.push_back(std::move(found->second));
  impl_->owned.erase(found);
}

void Runtime::ProcessDestroys() {
  // Delayed destroys that are due join the queue.
  auto& D = impl_->delayed;
  for (size_t i = 0; i < D.size();) {
    // `life` is checked before `target` is touched, as the object may have been freed by other
    // means.
    if (!D[i].life->alive) {
      D.erase(D.begin() + static_cast<long>(i));
    } else if (D[i].due <= time_.time) {
      Object* o = D[i].target;
      // Erasing moves the next entry into slot i, so i is not advanced.
      D.erase(D.begin() + static_cast<long>(i));
      RequestDestroy(o, 0);
    } else {
      ++i;
    }
  }
  // OnDisable and OnDestroy may request further destroys; the loop repeats until a pass adds none.
  while (!impl_->destroyQueue.empty()) {
    auto q = std::move(impl_->destroyQueue);
    impl_->destroyQueue.clear();
    for (Object* o : q) {
      // Objects freed with an earlier parent are gone from `owned`.
      if (auto* g = dynamic_cast<GameObject*>(o)) {
        if (!impl_->owned.count(g)) continue;
        DestroyNow(g);
      } else {
        DestroyNow(o);
      }
    }
  }
  CompactLists();
}

// Must not run while a frame loop is walking these lists, because the loop reads up to a size it
// took earlier.
void Runtime::CompactLists() {
  auto dead = [](const Object* o) { return !o || !o->IsAlive(); };
  if (impl_->compsDirty) {
    for (auto* v : {&impl_->comps, &impl_->fixedUpdates, &impl_->updates, &impl_->lateUpdates,
                    &impl_->pendingStart})
      v->erase(std::remove_if(v->begin(), v->end(), dead), v->end());
    impl_->compsDirty = false;
  }
  if (impl_->objectsDirty) {
    objectOrder_.erase(std::remove_if(objectOrder_.begin(), objectOrder_.end(), dead),
                       objectOrder_.end());
    impl_->objectsDirty = false;
  }
  // Freed last, since the `dead` test above reads through the pointers.
  impl_->deadComponents.clear();
  impl_->deadObjects.clear();
}

// Marks the whole tree from its root. UnloadSceneObjects looks only at roots, so a child marked
// alone would be destroyed along with its parent.
void Runtime::MarkSurvivor(GameObject* g) {
  Transform* root = g->transform_->root();
  GameObject* r = &root->gameObject();
  std::vector<GameObject*> list;
  CollectHierarchy(r, list);
  for (GameObject* x : list) {
    x->survives_ = true;
    x->scene_ = SurvivorScene();
  }
}

std::vector<GameObject*> Runtime::LiveObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objectOrder_.size());
  for (GameObject* g : objectOrder_)
    if (g && g->IsAlive() && !g->destroyRequested_) out.push_back(g);
  return out;
}

void Runtime::UnloadSceneObjects() {
  // Roots are gathered first because callbacks run by DestroyNow may create objects and grow
  // objectOrder_. A root that an earlier one took down fails the IsAlive test in DestroyNow.
  std::vector<GameObject*> roots;
  for (GameObject* g : objectOrder_) {
    if (g && g->IsAlive() && !g->survives_ && !g->transform_->parent_) roots.push_back(g);
  }
  for (GameObject* g : roots) DestroyNow(g);
  ProcessDestroys();
}

// ---------------------------------------------------------------- timed calls

void Runtime::AddTimedCall(Component* c, const std::string& method, float delay, float interval,
                        bool repeat) {
  // A negative delay counts as 0. A call added in Update with delay 0 runs in the same frame,
  // while one added by another timed call waits for the next.
  TimedCall inv{c,      c->life(), method, time_.time + std::max(0.0f, delay),
                 interval, repeat, false,    UINT64_MAX, impl_->nextSeq++};
  impl_->timedCalls.push_back(std::move(inv));
}

// A null `method` matches all calls of the component. Entries are only flagged, because
// RunTimedCalls may be holding indexes into the vector.
void Runtime::CancelCalls(Component* c, const std::string* method) {
  for (auto& inv : impl_->timedCalls)
    if (inv.target == c && (!method || inv.method == *method)) inv.cancelled = true;
}

bool Runtime::IsCallPending(const Component* c, const std::string* method) const {
  for (auto& inv : impl_->timedCalls)
    if (!inv.cancelled && inv.target == c && (!method || inv.method == *method)) return true;
  return false;
}

void Runtime::RunTimedCalls() {
  auto& V = impl_->timedCalls;
  auto& due = impl_->dueScratch;
  due.clear();
  size_t n = V.size();
  for (size_t i = 0; i < n; ++i) {
    auto& inv = V[i];
    if (!inv.cancelled && inv.life->alive && inv.due <= time_.time &&
        inv.lastFrame != time_.frameCount)
      due.push_back(i);
  }
  std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    return V[a].due != V[b].due ? V[a].due < V[b].due : V[a].seq < V[b].seq;
  });
  // An earlier call in this pass may have cancelled this one or destroyed its target.
  for (size_t idx : due) {
    // V may grow while calling; refer to entries by index.
    if (V[idx].cancelled || !V[idx].life->alive) continue;
    Component* target = V[idx].target;
    std::string method = V[idx].method;  // the entry may move when V grows
    V[idx].lastFrame = time_.frameCount;
    if (V[idx].repeat) {
      // The next time follows from the last due time, not from now, so lateness doesn't add up:
      // due 1.0, interval 0.5 and a frame at 1.02 give 1.5. An interval of 0 runs once every
      // frame.
      V[idx].due = V[idx].interval > 0 ? V[idx].due + V[idx].interval : time_.time;
    } else {
      // Marked before the call, so IsCallPending is already false inside the method and it can
      // schedule itself again.
      V[idx].cancelled = true;
    }
    DISPATCH(target, "CallLater", target->CallByName(method));
  }
  V.erase(std::remove_if(V.begin(), V.end(),
                         [](const TimedCall& i) { return i.cancelled || !i.life->alive; }),
          V.end());
}

// ---------------------------------------------------------------- routines

RoutineHandle Runtime::StartRoutine(Component* owner, Routine r, const std::string& name) {
  if (!r.valid()) return {};
  // On refusal `r` still owns the suspended coroutine, and its destructor frees it without running
  // any of the body.
  if (!owner->gameObject().activeInHierarchy()) {
    Log::Error("Routine '" + name + "' couldn't be started because '" +
               owner->gameObject().name() + "' is inactive");
    return {};
  }
  auto rec = std::make_unique<RoutineRec>();
  rec->id = impl_->nextRoutine++;
  rec->owner = owner;
  rec->life = owner->life();
  rec->name = name;
  rec->h = r.release();
  // Records live on the heap, so `p` stays good when the body starts other routines and the vector
  // grows.
  RoutineRec* p = rec.get();
  impl_->routines.push_back(std::move(rec));
  RoutineHandle handle{p->id};
  p->running = true;
  p->h.resume();
  p->running = false;
  p->suspendedFrame = time_.frameCount;
  // The promise stored the exception, so resume() returned normally; it is thrown again here only
  // to read its message.
  if (p->h.promise().error) {
    try {
      std::rethrow_exception(p->h.promise().error);
    } catch (const std::exception& e) {
      Log::Error(Describe(owner) + "." + (name.empty() ? "routine" : name) + ": " + e.what());
    } catch (...) {
      Log::Error(Describe(owner) + ".routine: unknown error");
    }
    p->dead = true;
  }
  if (p->h.done()) p->dead = true;
  // Covers a routine that finished, failed or stopped itself. The caller still gets a non-zero
  // handle, for which IsRoutineRunning returns false. The empty record stays until RunRoutines
  // removes it.
  if (p->dead && p->h) {
    p->h.destroy();
    p->h = {};
  }
  return handle;
}

// Destroying a waiting coroutine runs the destructors of its locals. A running one is only marked.
static void KillRoutine(RoutineRec& r) {
  r.dead = true;
  if (!r.running && r.h) {
    r.h.destroy();
    r.h = {};
  }
}

// A handle works only together with the component that started the routine.
void Runtime::StopRoutine(Component* owner, RoutineHandle c) {
  for (auto& r : impl_->routines)
    if (r->id == c.id && r->owner == owner && !r->dead) KillRoutine(*r);
}

void Runtime::StopRoutinesNamed(Component* owner, const std::string& name) {
  for (auto& r : impl_->routines)
    if (r->owner == owner && r->name == name && !r->dead) KillRoutine(*r);
}

void Runtime::StopRoutines(Component* owner) {
  for (auto& r : impl_->routines)
    if (r->owner == owner && !r->dead) KillRoutine(*r);
}

// A routine that is waiting counts as running. An id of 0, or one whose record has been removed,
// gives false.
bool Runtime::IsRoutineRunning(RoutineHandle c) const {
  for (auto& r : impl_->routines)
    if (r->id == c.id) return !r->dead;
  return false;
}

void Runtime::RunRoutines() {
  auto& R = impl_->routines;
  // Routines started during this pass have already run to their first wait and are left for the
  // next frame.
  size_t n = R.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineRec* r = R[i].get();
    if (r->dead || !r->h) continue;
    if (!r->life->alive) {
      KillRoutine(*r);
      continue;
    }
    // A routine started in Update of frame 5 that awaits NextFrame resumes in frame 6. Even a
    // condition that already holds costs a frame.
    if (r->suspendedFrame == time_.frameCount) continue;
    auto& w = r->h.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case RoutineWait::None:
      case RoutineWait::Frame: ready = true; break;
      // The small margin keeps rounding in the summed clock from costing an extra frame.
      case RoutineWait::Scaled: ready = time_.time >= w.until - 1e-9; break;
      case RoutineWait::Realtime: ready = time_.unscaledTime >= w.until - 1e-9; break;
      case RoutineWait::Until:
        try {
          // An empty predicate counts as fulfilled; calling it would throw.
          ready = !w.predicate || w.predicate();
        } catch (const std::exception& e) {
          Log::Error(Describe(r->owner) + "." + r->name + ": " + e.what());
          KillRoutine(*r);
          continue;
        }
        break;
    }
    if (!ready) continue;
    r->running = true;
    r->h.resume();
    r->running = false;
    r->suspendedFrame = time_.frameCount;
    if (r->h.promise().error) {
      try {
        std::rethrow_exception(r->h.promise().error);
      } catch (const std::exception& e) {
        Log::Error(Describe(r->owner) + "." + (r->name.empty() ? "routine" : r->name) + ": " +
                   e.what());
      } catch (...) {
        Log::Error(Describe(r->owner) + ".routine: unknown error");
      }
      r->dead = true;
    }
    if (r->h.done()) r->dead = true;
    if (r->dead && r->h) {
      r->h.destroy();
      r->h = {};
    }
  }
  R.erase(std::remove_if(R.begin(), R.end(), [](auto& r) { return r->dead && !r->running; }),
          R.end());
}

// ---------------------------------------------------------------- frame

void Runtime::RunStarts() {
  auto& P = impl_->pendingStart;
  // A Start may create components, and their Start runs before this returns.
  while (!P.empty()) {
    auto list = std::move(P);
    P.clear();
    for (Component* c : list) {
      if (!c || !c->IsAlive() || c->state().started || c->state().destroyRequested) continue;
      if (!c->isActiveAndEnabled()) continue;  // starts when next enabled
      c->state().started = true;
      DISPATCH(c, "Start", c->Start());
    }
  }
}

// Calls one frame callback on the components of `list` that have started and are active and
// enabled. Components added by the calls wait for the next pass.
#define RUN_CALLBACK(list, method)                                                    \
  do {                                                                                \
    auto& L_ = (list);                                                                \
    size_t n_ = L_.size();                                                            \
    for (size_t i_ = 0; i_ < n_; ++i_) {                                              \
      Component* c = L_[i_];                                                          \
      if (c && c->IsAlive() && c->state().started && c->isActiveAndEnabled())         \
        DISPATCH(c, #method, c->method());                                            \
    }                                                                                 \
  } while (0)

void Runtime::Tick(float dt) {
  auto& T = time_;
  T.frameCount++;
  T.unscaledDeltaTime = dt;
  T.unscaledTime += dt;
  // The cap comes before the scale: a dt of 0.5 at scale 2 gives 1/3 * 2, about 0.67, while the
  // unscaled clock moves the full 0.5.
  T.deltaTime = std::min(dt, T.maximumDeltaTime) * T.timeScale;
  T.time += T.deltaTime;

  for (auto* s : systems_) s->BeforeFrame();
  // Run before the fixed steps so that a component gets Start before its first FixedUpdate, and
  // again after them for those created during the steps.
  RunStarts();

  // Takes whole steps only and carries the rest over: with time at 0.05 and steps of 0.02 it runs
  // for 0.02 and 0.04, leaving 0.01. The cap on deltaTime limits how many steps a slow frame can
  // cause.
  while (T.timeScale > 0 && T.fixedTime + T.fixedDeltaTime <= T.time + 1e-9) {
    T.fixedTime += T.fixedDeltaTime;
    T.inFixedStep = true;
    float saved = T.deltaTime;
    // Code in the step reads the step length as its delta time; the frame's value is put back
    // afterwards.
    T.deltaTime = T.fixedDeltaTime;
    RUN_CALLBACK(impl_->fixedUpdates, FixedUpdate);
    for (auto* s : systems_) s->FixedStep(T.fixedDeltaTime);
    T.deltaTime = saved;
    T.inFixedStep = false;
  }
  // Drops any remainder while time stands still, including steps left over when a FixedUpdate sets
  // the scale to 0.
  if (T.timeScale <= 0) T.fixedTime = T.time;

  RunStarts();
  RUN_CALLBACK(impl_->updates, Update);
  RunTimedCalls();
  RunRoutines();
  for (auto* s : systems_) s->AfterRoutines(T.deltaTime);
  RUN_CALLBACK(impl_->lateUpdates, LateUpdate);
  ProcessDestroys();
  for (auto* s : systems_) s->EndOfFrame();
  // Comes last, when no frame loop is walking the lists, so the hook can unload scenes.
  if (endOfFrameHook_) endOfFrameHook_();
}

void Runtime::Run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Tick(dt);
}

// Walks a copy, so callbacks may add or destroy components. Unlike the frame callbacks, these also
// reach components that are disabled or not yet started.
template <class F>
static void ForActive(std::vector<Component*>& comps, F f) {
  auto snapshot = comps;
  for (Component* c : snapshot) {
    if (c && c->IsAlive() && c->gameObject().activeInHierarchy()) f(c);
  }
}

void Runtime::SendFocus(bool focus) {
  ForActive(impl_->comps,
            [&](Component* c) { DISPATCH(c, "OnApplicationFocus", c->OnApplicationFocus(focus)); });
}
void Runtime::SendPause(bool paused) {
  ForActive(impl_->comps,
            [&](Component* c) { DISPATCH(c, "OnApplicationPause", c->OnApplicationPause(paused)); });
}
void Runtime::SendQuit() {
  ForActive(impl_->comps,
            [&](Component* c) { DISPATCH(c, "OnApplicationQuit", c->OnApplicationQuit()); });
}

// ---------------------------------------------------------------- Time

namespace Time {
float time() {
  auto& t = Runtime::Get().time();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float unscaledTime() { return static_cast<float>(Runtime::Get().time().unscaledTime); }
float deltaTime() { return Runtime::Get().time().deltaTime; }
float unscaledDeltaTime() { return Runtime::Get().time().unscaledDeltaTime; }
float fixedDeltaTime() { return Runtime::Get().time().fixedDeltaTime; }
float timeScale() { return Runtime::Get().time().timeScale; }
// Negative scales become 0, so scaled time never runs backwards.
void SetTimeScale(float s) { Runtime::Get().time().timeScale = s < 0 ? 0 : s; }
uint64_t frameCount() { return Runtime::Get().time().frameCount; }
// Moves only with Tick, so it stays the same throughout a frame.
float realtimeSinceStartup() { return static_cast<float>(Runtime::Get().time().unscaledTime); }
float fixedTime() { return static_cast<float>(Runtime::Get().time().fixedTime); }
}  // namespace Time

}  // namespace engine
