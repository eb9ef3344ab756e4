// Level pickups tied to the game state: the coin that spins until the ball touches it and then
// flies to the coin counter, and the reset that brings back the plates that vanished behind the
// ball when the player continues at a save point.
#pragma once

#include <vector>

#include "engine/core/engine.h"

// A coin: spins about its own z axis; once the ball sets `coins`, flies to the on-screen coin
// counter, punches it, writes the level's coin count into it and is removed.
class Coins : public engine::Behaviour {
 public:
  // Steps per second towards the counter, in world units.
  static constexpr float kFlySpeed = 15.0f;

  float speed = 1;     // spin rate term, degrees per second
  bool coins = false;  // picked up by the ball (set by the ball, cleared on arrival)

  // Where the coin flies this frame: the counter's screen point 10 units in front of the main
  // camera.
  static engine::Vector3 CounterTarget();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Update() override;
};

// Scales the level's vanished steps back to full size when the player continues at a save point.
class FallingPlatesReset : public engine::Behaviour {
 public:
  static inline engine::Ref<FallingPlatesReset> Instance;  // the level's reset; set when it starts

  std::vector<engine::Ref<engine::GameObject>> Steps;  // steps that vanish behind the ball

  // Called by the level flow at a continue at a save point.
  void StepsResett();

  // Tests only.
  static void ResetStatics() { Instance = nullptr; }

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};
