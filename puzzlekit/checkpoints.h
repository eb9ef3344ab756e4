// The kit's level objects and their checkpoint state. Every kit object derives from
// `IPGameObject`, which registers it in the process-wide registry `IPCheckpointManager` when it
// starts and saves its start state there; the scene flow saves every registered object when the
// ball passes a checkpoint and restores them all at every respawn. `IPSwitchableObject` adds the
// `activated` flag that a pressure switch turns on and off.
#pragma once

#include <vector>

#include "engine/core/engine.h"

class IPGameObject;

// The registry of kit objects. It holds weak references: an object that was destroyed (with
// its scene) is skipped by saves and restores and dropped when another object registers.
class IPCheckpointManager : public engine::Behaviour {
 public:
  static void AddIPGameObject(IPGameObject* object);
  static void RemoveIPGameObject(IPGameObject* object);
  static void SaveCheckpointState();
  static void RestoreCheckpointState();
  // Live registered objects, in registration order (the state dump and tests).
  static std::vector<IPGameObject*> Registered();

 private:
  static std::vector<engine::Ref<IPGameObject>>& gameObjects();
};

// A kit object whose world pose and active flag are part of the checkpoint state.
class IPGameObject : public engine::Behaviour {
 public:
  // Registers itself and saves its start state (the most derived save).
  void Start() override;
  virtual void SaveCheckpointState();
  virtual void RestoreCheckpointState();

 private:
  engine::Vector3 savedPosition;
  engine::Vector3 savedAngles;
  bool savedActive = false;
};

// A kit object that a switch can turn on and off.
class IPSwitchableObject : public IPGameObject {
 public:
  bool activated = true;

  void Start() override;
  void SaveCheckpointState() override;
  void RestoreCheckpointState() override;
  virtual void SwitchOn();
  virtual void SwitchOff();
  virtual void SwitchToggle();

  // Scene data: "activated"; by name: the three switch operations.
  void Reflect(engine::Reflector& r) override;

 private:
  bool savedActivated = false;
};
