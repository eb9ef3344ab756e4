// A pressure switch: the kit ball rolling onto it presses it down over `moveTime`, and on
// arrival it switches its target on, off or over (by `action`); rolling off raises it again, and
// a momentary switch switches its target back on arrival at the top. A switch with a cut-scene
// camera shows that camera for `cutsceneTime` seconds when it acts, with the kit locked and the
// ball held still. Anything resting on a switch loses 5% of its speed every physics step.
#pragma once

#include "engine/core/engine.h"
#include "puzzlekit/checkpoints.h"

namespace engine {
class Camera;
}

// What a press does to the switch's target.
enum class SwitchAction { SwitchOn, SwitchOff, Toggle, Momentary };

class IPSwitch : public IPGameObject {
 public:
  engine::Vector3 upPosition;
  engine::Vector3 downPosition;
  float moveTime = 0.25f;
  engine::Ref<IPSwitchableObject> target;
  SwitchAction action = SwitchAction::Toggle;
  engine::Ref<engine::Camera> targetCamera;
  float cutsceneTime = 2;

  bool SwitchDown() const { return switchDown; }

  void Start() override;
  void SaveCheckpointState() override;
  void RestoreCheckpointState() override;
  void OnCollisionEnter(const engine::Collision& c) override;
  void OnCollisionStay(const engine::Collision& c) override;
  void OnCollisionExit(const engine::Collision& c) override;

  engine::Routine MoveDown(engine::GameObject* player);
  engine::Routine MoveUp(engine::GameObject* player);
  engine::Routine ShowCamera(engine::GameObject* player);

  // Scene data: "upPosition", "downPosition", "moveTime", "target", "action", "targetCamera",
  // "cutsceneTime"; by name: the routines "MoveDown", "MoveUp", "ShowCamera" (with the ball).
  void Reflect(engine::Reflector& r) override;

 private:
  bool switchDown = false;
};

ENGINE_ENUM_NAMES(SwitchAction, "SwitchOn", "SwitchOff", "Toggle", "Momentary")
