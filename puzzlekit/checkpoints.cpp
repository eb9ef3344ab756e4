/*
 * Keeps a list of objects shared by the whole program and saves or restores their state together
 * at checkpoints. Each object joins the list and saves itself in `Start`; the manager then walks
 * the live entries and calls each one's own save or restore. An object holds one saved state, so a
 * new save replaces the last.
 */
#include "puzzlekit/checkpoints.h"

#include <algorithm>

REGISTER_COMPONENT(IPCheckpointManager);
REGISTER_COMPONENT(IPGameObject);
REGISTER_COMPONENT(IPSwitchableObject);

// ---- IPCheckpointManager ----

std::vector<engine::Ref<IPGameObject>>& IPCheckpointManager::gameObjects() {
  // Created at the first call and not deleted, so the list stays usable while other statics are
  // destroyed at exit.
  static auto* list = new std::vector<engine::Ref<IPGameObject>>();
  return *list;
}

void IPCheckpointManager::AddIPGameObject(IPGameObject* object) {
  if (!object) return;
  auto& list = gameObjects();
  // Dropping dead references at each add keeps the list from growing with destroyed objects; the
  // search after it keeps an object added twice in the list once.
  std::erase_if(list, [](const engine::Ref<IPGameObject>& r) { return !r; });
  if (std::find(list.begin(), list.end(), engine::Ref<IPGameObject>(object)) == list.end())
    list.emplace_back(object);
}

void IPCheckpointManager::RemoveIPGameObject(IPGameObject* object) {
  auto& list = gameObjects();
  std::erase_if(list, [object](const engine::Ref<IPGameObject>& r) { return r.get() == object; });
}

void IPCheckpointManager::SaveCheckpointState() {
  // `Registered` returns a separate vector, so a handler that adds or removes entries does not
  // disturb this loop.
  for (IPGameObject* o : Registered()) {
    engine::Runtime::Get().Dispatch(o, "SaveCheckpointState", [o] { o->SaveCheckpointState(); });
  }
}

void IPCheckpointManager::RestoreCheckpointState() {
  for (IPGameObject* o : Registered()) {
    engine::Runtime::Get().Dispatch(o, "RestoreCheckpointState",
                                    [o] { o->RestoreCheckpointState(); });
  }
}

std::vector<IPGameObject*> IPCheckpointManager::Registered() {
  std::vector<IPGameObject*> out;
  for (const auto& r : gameObjects())
    if (IPGameObject* o = r.get()) out.push_back(o);
  return out;
}

// ---- IPGameObject ----

void IPGameObject::Start() {
  IPCheckpointManager::AddIPGameObject(this);
  // Gives a restore before the first checkpoint the starting state to go back to.
  SaveCheckpointState();
}

void IPGameObject::SaveCheckpointState() {
  savedPosition = transform().position();
  savedAngles = transform().eulerAngles();
  savedActive = gameObject().activeSelf();
}

void IPGameObject::RestoreCheckpointState() {
  transform().SetPosition(savedPosition);
  transform().SetEulerAngles(savedAngles);
  gameObject().SetActive(savedActive);
}

// ---- IPSwitchableObject ----

void IPSwitchableObject::Reflect(engine::Reflector& r) {
  r.f("activated", activated);
  r.m("SwitchOn", &IPSwitchableObject::SwitchOn);
  r.m("SwitchOff", &IPSwitchableObject::SwitchOff);
  r.m("SwitchToggle", &IPSwitchableObject::SwitchToggle);
}

void IPSwitchableObject::Start() {
  IPGameObject::Start();
  SaveCheckpointState();
}

void IPSwitchableObject::SaveCheckpointState() {
  // The base part must run too, or position, angles and active flag would go unsaved.
  IPGameObject::SaveCheckpointState();
  savedActivated = activated;
}

void IPSwitchableObject::RestoreCheckpointState() {
  IPGameObject::RestoreCheckpointState();
  activated = savedActivated;
}

// The switches leave the saved copy alone: saved as false, then switched on, the flag is false
// again after a restore.
void IPSwitchableObject::SwitchOn() { activated = true; }
void IPSwitchableObject::SwitchOff() { activated = false; }
void IPSwitchableObject::SwitchToggle() { activated = !activated; }
