#include "puzzlekit/checkpoints.h"

#include <algorithm>

#include "engine/core/state_dump.h"

REGISTER_COMPONENT(IPCheckpointManager);
REGISTER_COMPONENT(IPGameObject);
REGISTER_COMPONENT(IPSwitchableObject);

namespace {
// The registered kit objects as the runner's state line shows them, by object name.
const bool kRegistryDump = [] {
  engine::StateDump::Register("IPCheckpointManager", [] {
    nlohmann::json out = nlohmann::json::object();
    for (IPGameObject* o : IPCheckpointManager::Registered()) {
      nlohmann::json entry{{"active", o->gameObject().activeSelf()}};
      if (auto* s = dynamic_cast<IPSwitchableObject*>(o)) entry["activated"] = s->activated;
      out[o->gameObject().name()] = std::move(entry);
    }
    return out;
  });
  return true;
}();
}  // namespace

// ---- IPCheckpointManager ----

std::vector<engine::Ref<IPGameObject>>& IPCheckpointManager::gameObjects() {
  static auto* list = new std::vector<engine::Ref<IPGameObject>>();
  return *list;
}

void IPCheckpointManager::AddIPGameObject(IPGameObject* object) {
  if (!object) return;
  auto& list = gameObjects();
  std::erase_if(list, [](const engine::Ref<IPGameObject>& r) { return !r; });
  if (std::find(list.begin(), list.end(), engine::Ref<IPGameObject>(object)) == list.end())
    list.emplace_back(object);
}

void IPCheckpointManager::RemoveIPGameObject(IPGameObject* object) {
  auto& list = gameObjects();
  std::erase_if(list, [object](const engine::Ref<IPGameObject>& r) { return r.get() == object; });
}

void IPCheckpointManager::SaveCheckpointState() {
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
  IPGameObject::SaveCheckpointState();
  savedActivated = activated;
}

void IPSwitchableObject::RestoreCheckpointState() {
  IPGameObject::RestoreCheckpointState();
  activated = savedActivated;
}

void IPSwitchableObject::SwitchOn() { activated = true; }
void IPSwitchableObject::SwitchOff() { activated = false; }
void IPSwitchableObject::SwitchToggle() { activated = !activated; }
