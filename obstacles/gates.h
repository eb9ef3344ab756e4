// Key gates: a gate in front of a passage that shuts in front of the ball while the level's keys
// are not all collected (showing the key hint) and opens for it once they are.
#pragma once

#include "engine/core/engine.h"

// The key gates of levels two to ten: open at start; on the ball's entry open (all keys: the
// blocking box collider of `Gate` goes off, the key hint hides) or shut (the key hint shows);
// the hint hides when the ball leaves.
class KeyGate : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Gate;  // the moving gate; carries the blocking box collider

  // Local y of `Gate` when open and when shut.
  virtual float OpenHeight() const = 0;
  virtual float ClosedHeight() const = 0;

  void DoorOpen();
  void DoorClose();

  // The gate's reactions to an object entering or leaving its trigger (the physics callbacks
  // hand over to these).
  void Entered(engine::GameObject& other);
  void Exited(engine::GameObject& other);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

#define KEY_GATE_CLASS(Name, open, closed)                 \
  class Name : public KeyGate {                            \
   public:                                                 \
    float OpenHeight() const override { return open; }     \
    float ClosedHeight() const override { return closed; } \
  };

KEY_GATE_CLASS(GateLevelTwo, -16.0f, 7.0f)
KEY_GATE_CLASS(GateLevelThree, -30.0f, -7.0f)
KEY_GATE_CLASS(GateLevelFour, -64.5f, -41.0f)
KEY_GATE_CLASS(GateLevelFive, -18.5f, 2.25f)
KEY_GATE_CLASS(GateLevelSix, -233.7f, -210.7f)
KEY_GATE_CLASS(GateLevelSeven, -112.0f, -90.0f)
KEY_GATE_CLASS(GateLevelEight, -248.0f, -260.0f)  // shuts downwards, 12 below its open height
KEY_GATE_CLASS(GateLevelNine, -248.0f, -225.0f)
KEY_GATE_CLASS(GateLevelTen, -50.0f, -21.5f)

#undef KEY_GATE_CLASS

// The simple gate of level one: drops to its open height a second after start, then opens or
// shuts on each entry of the ball; it touches neither collider nor key hint.
class LevelOne_GamePlay : public engine::Behaviour {
 public:
  static constexpr float kOpenHeight = -0.4f;
  static constexpr float kClosedHeight = 0.3f;

  engine::Ref<engine::GameObject> Gate;

  void DoorOpen();
  void DoorClose();
  void Entered(engine::GameObject& other);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
};

// Carried by level one's gate object; no fields, no behaviour.
class GateLevelOne : public engine::Behaviour {};
