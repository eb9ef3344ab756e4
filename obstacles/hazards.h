// Hazards that wake when the ball arrives or strike on their own clock: the cold ball, the
// dragon's fire, fans and boxes that start turning, the hammer that starts swinging, the resting
// ball, falling boxes and floor plates, gift boxes that pop in and out, a platform that moves
// once, and the flying saucer placed over the ball at the end. The ball meets what they move only
// through physics and the tags the scene gives those objects.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "obstacles/movers.h"

namespace engine {
class Rigidbody;
class BoxCollider;
class ParticleSystem;
}  // namespace engine

class RotateObject;

// Knocks the ball away with an explosion push when it collides with the obstacle.
class SpeedBallCold : public engine::Behaviour {
 public:
  static constexpr float kPush = 300.0f;
  static constexpr float kRadius = 300.0f;

  void Collided(engine::GameObject& other);
  void OnCollisionEnter(const engine::Collision& c) override;
};

// Fire that burns in bursts: none for 6 s, then 3 s of flames in every 6 s, the hurting collider
// live in the last second of each burst.
class DragonFire : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Fire_Cold;  // carries the hurting box collider
  engine::Ref<engine::ParticleSystem> _Fire;  // the flames

  void Reflect(engine::Reflector& r) override;
  void Start() override;

 private:
  engine::Routine FireExhaust();
  void ShowCold();
  engine::Ref<engine::BoxCollider> Colliderr;
};

// A fan whose turning piece starts when the ball enters.
class FanRotate_Trig : public engine::Behaviour {
 public:
  engine::Ref<RotateObject> myRotate;

  void Entered(engine::GameObject& other);
  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
};

// A box whose turning piece starts when the ball enters (the fan's behaviour).
class RotateBox_Trig : public FanRotate_Trig {};

// A hammer that starts striking and withdrawing for ever on the ball's first entry.
// `Pole` is the hammer, pose 1 the local position of the strike, pose 2 that of the rest.
class HitHammer_Trig : public TwoPosePole {
 public:
  void Entered(engine::GameObject& other);
  void OnTriggerEnter(engine::Collider* other) override;
  void LongDist() override;   // strikes after 1.2 s
  void ShortDist() override;  // withdraws after 1.2 s

 private:
  void Strike(float delay);
  bool Is_Once = true;
};

// A resting ball held in place until the ball enters.
class Ballmove_Trig : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Ball_Obj;

  void Entered(engine::GameObject& other);
  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  engine::Ref<engine::Rigidbody> Ball_Rigid;
};

// Boxes held in place until the ball enters; then released with an upward push.
class FallBoxesSystem : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> Steps;  // boxes with rigid bodies

  void Entered(engine::GameObject& other);
  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  float Ex_Force = 100;
};

// Four gift boxes that pop in and out for ever after the ball's first entry; boxes 0 and 2 carry
// the colliders that hit the ball.
class Trig_Boxes : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> GiftBoxes =
      std::vector<engine::Ref<engine::GameObject>>(4);

  void Entered(engine::GameObject& other);
  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  void AfterStat1();
  void AfterStat2();
  void SetColliders(bool on);
};

// Floor plates held in place until anything enters the trigger; then they fall.
class FallPlates : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> Floors;

  void Entered(engine::GameObject& other);
  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
};

// A platform that moves (and optionally turns) once to a fixed local pose when the ball enters.
class PlatformMovementTween : public engine::Behaviour {
 public:
  float Xpos = 0, Ypos = 0, Zpos = 0;
  float Xrot = 0, Yrot = 0, Zrot = 0;
  float time = 0;
  bool rotate = false;
  int i = 0;            // entries of the ball
  std::string TagName;  // kept for the scene

  void Entered(engine::GameObject& other);
  void Reflect(engine::Reflector& r) override;
  void OnTriggerEnter(engine::Collider* other) override;
};

// The flying saucer: placed over the ball once the level is complete.
class UfoController : public engine::Behaviour {
 public:
  static inline engine::Ref<UfoController> Instance;

  engine::Ref<engine::GameObject> Player;  // the ball, found by tag at creation

  // Bound by the scene: 5 above and 2 further along z from the ball, once the level is complete.
  void ComeSourcer();

  static void ResetStatics() { Instance = nullptr; }

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
};
