/*
 * Slides gates between two local heights by tweens when the ball enters a trigger. The physics
 * callback turns the reported collider into its object and passes it on to `Entered` or, for
 * `KeyGate`, also to `Exited`; objects not tagged "Player" are ignored there. Each entry reads the
 * shared flag `GameManager::AllKeysCollected` afresh, so a gate that shut on one visit can open on
 * the next.
 */
#include "obstacles/gates.h"

#include "core/game_manager.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"

using engine::Ease;
using engine::GameObject;

REGISTER_COMPONENT(GateLevelOne);
REGISTER_COMPONENT(LevelOne_GamePlay);
REGISTER_COMPONENT(GateLevelTwo);
REGISTER_COMPONENT(GateLevelThree);
REGISTER_COMPONENT(GateLevelFour);
REGISTER_COMPONENT(GateLevelFive);
REGISTER_COMPONENT(GateLevelSix);
REGISTER_COMPONENT(GateLevelSeven);
REGISTER_COMPONENT(GateLevelEight);
REGISTER_COMPONENT(GateLevelNine);
REGISTER_COMPONENT(GateLevelTen);

namespace {

// The gate arrives 0.95 s after the call: 0.2 s of delay, then 0.75 s of motion.
void OpenTo(GameObject* gate, float y) {
  engine::Tween::MoveTo(
      gate,
      {{"y", y}, {"time", 0.75}, {"delay", 0.2}, {"islocal", true}, {"easeType", Ease::Spring}});
}

void CloseTo(GameObject* gate, float y) {
  engine::Tween::MoveTo(
      gate, {{"y", y}, {"time", 0.5}, {"delay", 0}, {"islocal", true}, {"easeType", Ease::Linear}});
}

// The object of a collider reported by a trigger.
GameObject* OwnerOf(engine::Collider* c) { return c ? &c->gameObject() : nullptr; }

void ShowKeyHint(bool on) { GameManager::Instance->Key->SetActive(on); }

// Switches off the box collider that blocks the ball; false (with an error line) when the gate
// has none.
bool DisableBlocker(GameObject& gate) {
  // Nothing in this file switches the collider on again, so one opening with all keys lasts.
  if (auto* box = gate.GetComponent<engine::BoxCollider>()) {
    box->set_enabled(false);
    return true;
  }
  engine::Log::Error(gate.name() + ": the gate has no box collider to open");
  return false;
}

}  // namespace

// ---- KeyGate ----

void KeyGate::Reflect(engine::Reflector& r) {
  r.f("Gate", Gate);
  r.m("DoorOpen", &KeyGate::DoorOpen);
  r.m("DoorClose", &KeyGate::DoorClose);
}

// Only the gate's position changes here; its collider keeps the state the scene gave it.
void KeyGate::Start() { DoorOpen(); }

// The subclass supplies the height: `GateLevelTwo` goes down to -16 to open and up to 7 to shut.
void KeyGate::DoorOpen() { OpenTo(Gate.get(), OpenHeight()); }

void KeyGate::DoorClose() { CloseTo(Gate.get(), ClosedHeight()); }

void KeyGate::Entered(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  if (GameManager::AllKeysCollected) {
    DoorOpen();
    // The ball may pass while the gate still moves.
    if (!DisableBlocker(Gate.deref())) return;
    // Reached only when a blocker was found; otherwise the gate still slides but the hint stays as
    // it was.
    ShowKeyHint(false);
  } else {
    DoorClose();
    ShowKeyHint(true);
  }
}

void KeyGate::Exited(GameObject& other) {
  if (other.CompareTag("Player")) ShowKeyHint(false);
}

void KeyGate::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}

void KeyGate::OnTriggerExit(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Exited(*g);
}

// ---- LevelOne_GamePlay ----

void LevelOne_GamePlay::Reflect(engine::Reflector& r) {
  r.f("Gate", Gate);
  r.m("DoorOpen", &LevelOne_GamePlay::DoorOpen);
  r.m("DoorClose", &LevelOne_GamePlay::DoorClose);
}

void LevelOne_GamePlay::Start() {
  // Slower than `DoorOpen`: 1 s of delay plus 0.5 s of motion.
  engine::Tween::MoveTo(Gate.get(), {{"y", kOpenHeight},
                                     {"time", 0.5},
                                     {"delay", 1},
                                     {"islocal", true},
                                     {"easeType", Ease::Spring}});
}

void LevelOne_GamePlay::DoorOpen() { OpenTo(Gate.get(), kOpenHeight); }

void LevelOne_GamePlay::DoorClose() { CloseTo(Gate.get(), kClosedHeight); }

void LevelOne_GamePlay::Entered(GameObject& other) {
  if (!other.CompareTag("Player")) return;
  if (GameManager::AllKeysCollected) {
    DoorOpen();
  } else {
    DoorClose();
  }
}

void LevelOne_GamePlay::OnTriggerEnter(engine::Collider* other) {
  if (GameObject* g = OwnerOf(other)) Entered(*g);
}
