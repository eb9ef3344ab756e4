// Game objects: a name, a tag, an active flag, a transform, components and children.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Transform;

class GameObject final : public Object {
 public:
  // Creates an active object in the active scene (Awake/OnEnable of components run as added).
  static GameObject* Create(const std::string& name = "GameObject");

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void SetTag(const std::string& t) { tag_ = t; }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }
  std::string DebugName() const override { return name_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  Transform& transform() const { return *transform_; }
  // Scene handle (index into the runtime's scene list); -1 for templates.
  int scene() const { return scene_; }
  bool isTemplate() const { return scene_ < 0; }

  template <class T>
  T* AddComponent() {
    auto c = MakeComponent<T>();
    T* raw = static_cast<T*>(c.get());
    AddComponentInstance(std::move(c));
    return raw;
  }
  // Adds a component made elsewhere (e.g. by the type registry) and runs its callbacks.
  Component* AddComponentInstance(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (c->IsAlive() && !c->state().destroyRequested) {
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c->IsAlive() && !c->state().destroyRequested)
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named method on every component of this object that has it.
  // Logs one error if none has it.
  void SendCall(const std::string& method, const Arg& arg = {});
  // Same, on this object and every ancestor.
  void SendCallUpwards(const std::string& method, const Arg& arg = {});
  void BroadcastCall(const std::string& method, const Arg& arg = {});

  // ---- finding (active objects only) ----
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static GameObject* FindGameObjectWithTag(const std::string& tag) { return FindWithTag(tag); }
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  // Internal.
  struct Internal;
  void SetActiveSelfNoCallbacks(bool on) { activeSelf_ = on; }

 private:
  friend class Runtime;
  friend class Transform;
  GameObject() = default;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  bool survives_ = false;
  bool batchPending_ = false;  // created in an open batch: callbacks wait for its end
  int scene_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- free functions of the object model ----

// Clones a template or live object with its hierarchy (references inside point at the clone).
GameObject* Instantiate(GameObject* original);
GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Clones the object holding `original` and returns the clone's matching component.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Destroys an object (with its children) or a component at the end of the frame, or after `delay`.
void Destroy(Object* o, float delay = 0);
void DestroyImmediate(Object* o);
// Keeps an object (a root) alive across scene loads.
void KeepAcrossLoads(GameObject* o);

template <class T>
T* FindFirstOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindAllOfType(bool includeInactive = false);

}  // namespace engine

namespace engine {

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

namespace detail {
std::vector<GameObject*> AllObjects();  // every live object in loaded scenes, creation order
const std::vector<Transform*>& ChildrenOf(const Transform* t);
GameObject* OwnerOf(const Transform* t);
Transform* ParentOf(const Transform* t);
GameObject* CloneHierarchy(GameObject* original, Transform* parent);
Component* MapClone(GameObject* original, GameObject* clone, Component* c);
}  // namespace detail

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* p = GetComponent<T>()) return p;
  for (Transform* ch : detail::ChildrenOf(transform_)) {
    if (auto* p = detail::OwnerOf(ch)->template GetComponentInChildren<T>(includeInactive)) return p;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* p : GetComponents<T>()) out.push_back(p);
  for (Transform* ch : detail::ChildrenOf(transform_)) {
    for (T* p : detail::OwnerOf(ch)->template GetComponentsInChildren<T>(includeInactive))
      out.push_back(p);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = detail::ParentOf(t)) {
    if (auto* p = detail::OwnerOf(t)->template GetComponent<T>()) return p;
  }
  return nullptr;
}

template <class T>
T* FindFirstOfType(bool includeInactive) {
  for (GameObject* g : detail::AllObjects()) {
    if (!includeInactive && !g->activeInHierarchy()) continue;
    if (auto* p = g->GetComponent<T>()) return p;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindAllOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* g : detail::AllObjects()) {
    if (!includeInactive && !g->activeInHierarchy()) continue;
    for (T* p : g->GetComponents<T>()) out.push_back(p);
  }
  return out;
}

template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!original) throw ScriptError("Instantiate: the object to clone is empty");
  GameObject* clone = Instantiate(&original->gameObject(), position, rotation, parent);
  return dynamic_cast<T*>(detail::MapClone(&original->gameObject(), clone, original));
}

}  // namespace engine
