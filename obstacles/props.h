// Rotators and props that move by themselves with no game state: steady spinners (per frame or
// per physics step), pendulums and swinging blades on looping tweens, a bobbing platform,
// drifting asteroid rows, a scrolling texture and a vehicle wheel; plus the behaviourless
// components the level objects carry.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class WheelCollider;
}  // namespace engine

// Spins `speed` degrees per second of game time about one own axis.
class Rotate : public engine::Behaviour {
 public:
  enum myEnum { x = 0, y = 1, z = 2 };

  myEnum _myAxis = x;
  float speed = 100;

  void Reflect(engine::Reflector& r) override;
  void Update() override;
};

// A platform that bobs between two ends on a sine of the game time.
class MoveUpAndDown : public engine::Behaviour {
 public:
  engine::Vector3 startPos, endPos;  // the ends, as offsets from the start position
  float speed = 1.5f;                // radians per second
  float factor = 1;                  // amplitude before clamping; above 1 it dwells at the ends
  bool isTriggerControled = false;   // holds still while set

  // The fraction of the way from `qStart` to `qEnd` at `gameTime`.
  static float Fraction(float gameTime, float speed, float factor);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

 private:
  engine::Vector3 qStart, qEnd;
};

// Turns by fixed degrees per frame about the own axes (not scaled by time: turns in a pause).
class tireRevolve : public engine::Behaviour {
 public:
  float _x = 0, _y = 0, _z = 0;

  void Reflect(engine::Reflector& r) override;
  void Update() override;
};

// Swings for ever between its start pose and the given local position or angles.
class PendulumMovement : public engine::Behaviour {
 public:
  float X = 0, Y = 0, Z = 0;
  float time = 0;       // seconds for one way
  bool linear = false;  // move (true) or turn (false)

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};

// Turns each globe 0.5 degrees per frame about its own y (turns in a pause).
class RotSphere : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> Globe;

  void Reflect(engine::Reflector& r) override;
  void Update() override;
};

// Two rows of asteroids drifting sideways by a fixed amount per frame, wrapping at x = ±100.
class AsteroidMovement : public engine::Behaviour {
 public:
  static constexpr float kWrap = 100.0f;

  float speed = 0.01f;  // drift per frame
  std::vector<engine::Ref<engine::GameObject>> astrdsRight =
      std::vector<engine::Ref<engine::GameObject>>(3);
  std::vector<engine::Ref<engine::GameObject>> astrdsLeft =
      std::vector<engine::Ref<engine::GameObject>>(3);

  void Reflect(engine::Reflector& r) override;
  void Update() override;

 private:
  // Moves one row; false when an empty slot stopped it.
  bool MoveRow(std::vector<engine::Ref<engine::GameObject>>& row, float drift);
  engine::Vector3 astrdspeed;
};

// Scrolls a texture offset of one of the own renderer's materials.
class MaterialMover : public engine::Behaviour {
 public:
  int materialIndex = 0;
  engine::Vector2 uvAnimationRate{1, 0};  // offset change per second
  std::string textureName = "_MainTex";

  engine::Vector2 offset() const { return uvOffset; }

  void Reflect(engine::Reflector& r) override;
  void LateUpdate() override;

 private:
  engine::Vector2 uvOffset{0, 0};
};

// A blade that swings for ever about its local z after a delay.
class rotateSward : public engine::Behaviour {
 public:
  float rotateTo = 0;   // far local z angle
  float delatTime = 0;  // seconds before the swing starts

  void Reflect(engine::Reflector& r) override;
  void Start() override;

 private:
  void rotationStart();
};

enum class Typee { Rotation = 0, Pendulum = 1 };
enum class RotationAxis { X = 0, Y = 1, Z = 2 };

// Spins `speed` degrees per physics step (stops with the physics in a pause), or swings as a
// pendulum about its start angle. The fan and box triggers switch it on.
class RotateObject : public engine::Behaviour {
 public:
  Typee r_type = Typee::Rotation;
  RotationAxis axis = RotationAxis::Z;
  float speed = 0;          // spin: degrees per physics step
  float pendulum_dist = 1;  // pendulum: degrees to each side of the start angle
  float pendumum_time = 1;  // pendulum: seconds for one way

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void FixedUpdate() override;
};

// The per-physics-step spinner with its own axis type.
class RotateObjectNew : public engine::Behaviour {
 public:
  enum class RotationAxis { X = 0, Y = 1, Z = 2 };

  float speed = 0;
  Typee r_type = Typee::Rotation;
  RotationAxis axis = RotationAxis::Z;

  void Reflect(engine::Reflector& r) override;
  void FixedUpdate() override;
};

// A vehicle wheel: steers and drives its wheel collider and shows its pose on the "mesh_Wheel"
// child.
class Wheel : public engine::Behaviour {
 public:
  bool powered = false;
  float maxAngle = 90;  // steering at full input, degrees
  float offset = 0;     // steering added to every input, degrees

  void Steer(float steerInput);
  void Accelerate(float powerInput);
  void UpdatePosition();

  float lastTurnAngle() const { return turnAngle; }

  void Reflect(engine::Reflector& r) override;
  void Start() override;

 private:
  float turnAngle = 0;
  engine::Ref<engine::WheelCollider> wcol;
  engine::Ref<engine::Transform> wmesh;
};

// Adds up `numbers` when it starts; nothing reads the total.
class Totalsum : public engine::Behaviour {
 public:
  std::vector<int> numbers;
  int total() const { return Total; }

  void Reflect(engine::Reflector& r) override;
  void Start() override;

 private:
  int Total = 0;
};

// Components without behaviour that the level objects carry.
class SpawnBallMachine : public engine::Behaviour {
 public:
  static inline engine::Ref<SpawnBallMachine> Instance;  // never set
};
class NewBehaviourScript : public engine::Behaviour {};
class SwingBall : public engine::Behaviour {};
class FallingPlateOnEnter : public engine::Behaviour {};
class FallingPlateOnExit : public engine::Behaviour {};

ENGINE_ENUM_NAMES(Rotate::myEnum, "x", "y", "z")
ENGINE_ENUM_NAMES(Typee, "Rotation", "Pendulum")
ENGINE_ENUM_NAMES(RotationAxis, "X", "Y", "Z")
ENGINE_ENUM_NAMES(RotateObjectNew::RotationAxis, "X", "Y", "Z")
