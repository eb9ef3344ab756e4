/*
 * Implements the object tree's activation, calls by name, searches and cloning on top of the
 * runtime, which holds the list of objects. Cloning is the most delicate part: it builds the whole
 * copy inside a runtime batch, then copies fields and redirects references, and only then lets the
 * creation callbacks go. The public Instantiate overloads differ in how they place the result of
 * that one routine.
 */
#include "engine/core/gameobject.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"

namespace engine {

GameObject* GameObject::Create(const std::string& name) {
  auto& rt = Runtime::Get();
  return rt.NewObject(name, rt.activeScene());
}

GameObject::~GameObject() = default;

// Walks from this object up to its root, so an active child under an inactive parent gives false.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Compares the effective state before and after the change. Under an inactive parent both are
  // false, so only the flag changes and the runtime is not told.
  bool was = activeInHierarchy();
  activeSelf_ = on;
  if (activeInHierarchy() != was) Runtime::Get().ApplyActivation(this, was);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->AttachTo(this);
  // Stored before the runtime is told, so callbacks run from there can already find the component
  // on its object. The raw pointer stays good because the move changes only the owner.
  components_.push_back(std::move(c));
  if (raw->state().isTransform) {
    if (transform_) throw ScriptError("an object has one transform only");
    transform_ = static_cast<Transform*>(raw);
  } else {
    Runtime::Get().OnComponentAdded(raw);
  }
  return raw;
}

void GameObject::SendCall(const std::string& method, const Arg& arg) {
  bool found = false;
  auto& rt = Runtime::Get();
  // Receivers added while sending do not get this message.
  size_t n = components_.size();
  // Uses an index because a called method may add components and reallocate the list; the second
  // test covers a list that has shrunk meanwhile.
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->IsAlive()) continue;
    const MethodEntry* e = FindMethod(*c, method);
    if (!e) continue;
    found = true;
    if (Trace::Verbose()) Trace::Emit("call", {{"object", name_}, {"method", method}});
    // The lambda borrows this iteration's locals by reference, so it must not be kept beyond the
    // Dispatch call.
    rt.Dispatch(c, method.c_str(), [&] {
      if (e->returnsRoutine) {
        c->StartRoutine(e->makeRoutine(*c, arg));
      } else {
        e->call(*c, arg);
      }
    });
  }
  if (!found) Log::Error("SendCall " + method + " has no receiver on '" + name_ + "'");
}

// The parent is read after the call returns, so a handler that moves the object changes the path.
// Each object without a receiver logs its own error.
void GameObject::SendCallUpwards(const std::string& method, const Arg& arg) {
  for (Transform* t = transform_; t; t = t->parent()) t->gameObject().SendCall(method, arg);
}

void GameObject::BroadcastCall(const std::string& method, const Arg& arg) {
  SendCall(method, arg);
  // A copy of the list, so handlers may add or remove children without upsetting the loop.
  auto kids = transform_->children();
  for (Transform* t : kids) t->gameObject().BroadcastCall(method, arg);
}

// For "a/b/c" the root must be named "a" and the rest, "b/c", goes to Transform::Find. An inactive
// match does not end the search; later roots are still tried.
GameObject* GameObject::Find(const std::string& name) {
  // "a/b" finds child b of a root-level a.
  auto slash = name.find('/');
  for (GameObject* g : Runtime::Get().objects()) {
    // The list can hold null entries. Objects already marked for destruction are hidden from
    // searches although they still exist.
    if (!g || !g->IsAlive() || g->destroyRequested_ || !g->activeInHierarchy()) continue;
    if (slash == std::string::npos) {
      if (g->name_ == name) return g;
    } else if (!g->transform_->parent() && g->name_ == name.substr(0, slash)) {
      if (Transform* t = g->transform_->Find(name.substr(slash + 1))) {
        if (t->gameObject().activeInHierarchy()) return &t->gameObject();
      }
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  for (GameObject* g : Runtime::Get().objects()) {
    if (g && g->IsAlive() && !g->destroyRequested_ && g->tag_ == tag && g->activeInHierarchy())
      return g;
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* g : Runtime::Get().objects()) {
    if (g && g->IsAlive() && !g->destroyRequested_ && g->tag_ == tag && g->activeInHierarchy())
      out.push_back(g);
  }
  return out;
}

namespace detail {

// These four functions let the templates in gameobject.h reach the runtime and transforms without
// including their headers.
std::vector<GameObject*> AllObjects() { return Runtime::Get().LiveObjects(); }
const std::vector<Transform*>& ChildrenOf(const Transform* t) { return t->children(); }
GameObject* OwnerOf(const Transform* t) { return &t->gameObject(); }
Transform* ParentOf(const Transform* t) { return t->parent(); }

namespace {
// Translates a reference to its copy. Pointers that are not in the map, such as assets, outside
// objects or null, come back unchanged, so the clone shares them with the original.
class MapRemap : public RemapContext {
 public:
  std::unordered_map<Object*, Object*> map;
  Object* Map(Object* o) const override {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

// Lists a parent before its children; CloneHierarchy needs that order to find the parent's copy in
// its map.
void Collect(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (Transform* c : g->transform().children()) Collect(&c->gameObject(), out);
}
}  // namespace

GameObject* CloneHierarchy(GameObject* original, Transform* parent) {
  auto& rt = Runtime::Get();
  std::vector<GameObject*> src;
  Collect(original, src);
  MapRemap remap;
  std::vector<std::pair<Component*, Component*>> pairs;
  // A parent that is a template has scene -1, so the clone then goes to the active scene.
  int scene = parent ? parent->gameObject().scene() : rt.activeScene();
  if (scene < 0) scene = rt.activeScene();
  rt.BeginBatch();
  GameObject* root = nullptr;
  try {
    for (GameObject* s : src) {
      // Only the top object is renamed: "Enemy" with a child "Gun" becomes "Enemy(Clone)" with a
      // child "Gun".
      GameObject* d = rt.NewObject(s == original ? s->name() + "(Clone)" : s->name(), scene);
      if (!root) root = d;
      d->SetTag(s->tag());
      d->SetLayer(s->layer());
      d->SetActiveSelfNoCallbacks(s->activeSelf());
      remap.map[s] = d;
      Transform* st = &s->transform();
      Transform* dt = &d->transform();
      remap.map[st] = dt;
      pairs.emplace_back(st, dt);
      Transform* dp = s == original ? parent
                                    : static_cast<Transform*>(remap.map.at(st->parent()));
      if (dp) dt->SetParent(dp, false);
      // The local pose is written after parenting, so it is taken relative to the new parent.
      dt->SetLocalPosition(st->localPosition());
      dt->SetLocalRotation(st->localRotation());
      dt->SetLocalScale(st->localScale());
      for (auto& c : s->components()) {
        if (c.get() == st || !c->IsAlive()) continue;
        std::string type = c->TypeName();
        auto made = TypeRegistry::Create(type);
        if (!made) throw ScriptError("Instantiate: component class '" + type + "' is not registered");
        made->set_enabled(c->enabled());
        Component* dc = d->AddComponentInstance(std::move(made));
        remap.map[c.get()] = dc;
        pairs.emplace_back(c.get(), dc);
      }
    }
    // A second pass, because a field may refer to an object or component that is cloned later than
    // its holder; by now the map is complete.
    for (auto& [s, d] : pairs) {
      if (s == d) continue;
      if (s->state().isTransform) continue;
      auto sf = FieldList::Of(*s);
      auto df = FieldList::Of(*d);
      for (size_t i = 0; i < sf.items().size() && i < df.items().size(); ++i) {
        // The copy brings in references to the originals, so remapping has to come second.
        df.items()[i].access->CopyFrom(*sf.items()[i].access);
        df.items()[i].access->Remap(remap);
      }
    }
  } catch (...) {
    // The half-built clone is destroyed while the batch is still open, before EndBatch can release
    // its waiting callbacks.
    if (root) rt.DestroyNow(root);
    rt.EndBatch();
    throw;
  }
  rt.EndBatch();
  return root;
}

// Matches by position, so it depends on both component lists lining up; null if `c` is not on the
// original.
Component* MapClone(GameObject* original, GameObject* clone, Component* c) {
  auto& oc = original->components();
  auto& cc = clone->components();
  for (size_t i = 0; i < oc.size() && i < cc.size(); ++i)
    if (oc[i].get() == c) return cc[i].get();
  return nullptr;
}

}  // namespace detail

GameObject* Instantiate(GameObject* original) {
  if (!original) throw ScriptError("Instantiate: the object to clone is empty");
  return detail::CloneHierarchy(original, nullptr);
}

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) throw ScriptError("Instantiate: the object to clone is empty");
  if (!worldPositionStays) return detail::CloneHierarchy(original, parent);
  // Cloned without a parent first, so that SetParent can keep the world pose while attaching it.
  GameObject* g = detail::CloneHierarchy(original, nullptr);
  g->transform().SetParent(parent, true);
  return g;
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  if (!original) throw ScriptError("Instantiate: the object to clone is empty");
  // Place before the clone's creation callbacks run, as the engine does.
  auto& rt = Runtime::Get();
  // CloneHierarchy opens and ends its own batch inside this one, so the placement relies on
  // batches nesting.
  rt.BeginBatch();
  GameObject* g = nullptr;
  try {
    g = detail::CloneHierarchy(original, parent);
    g->transform().SetPosition(position);
    g->transform().SetRotation(rotation);
  } catch (...) {
    rt.EndBatch();
    throw;
  }
  rt.EndBatch();
  return g;
}

void Destroy(Object* o, float delay) {
  if (o) Runtime::Get().RequestDestroy(o, delay);
}
void DestroyImmediate(Object* o) {
  if (o) Runtime::Get().DestroyNow(o);
}
void KeepAcrossLoads(GameObject* o) {
  if (o) Runtime::Get().MarkSurvivor(o);
}

}  // namespace engine
