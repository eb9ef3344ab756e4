// Spinners, fan, arrows and laser: pieces driven by timed and repeating calls by name. Spins turn
// their target by a fixed angle about its own axes once a frame (not scaled by elapsed time),
// starting `spawnTime` after they are started; everything stands still while the game is paused.
#pragma once

#include "obstacles/movers.h"

// An axe blade turning 1 degree about local x per frame, for ever.
class AxeBladeRotate : public engine::Behaviour {
 public:
  obstacles::Target Rekkalu;
  float spawnTime = 0.005f;
  void Start() override;
  void AfterStat1();
  void RotateWheels();
  void Reflect(engine::Reflector& r) override;
};

// A stage with two turning parts: `R1` by 5 degrees, `R2` by -0.5 degrees about local y per frame.
class StageAnim : public engine::Behaviour {
 public:
  obstacles::Target R1;
  obstacles::Target R2;
  float spawnTime = 3;
  void Start() override;
  void RotateWheelsRight();
  void RotateWheelsLeft();
  void Reflect(engine::Reflector& r) override;
};

// A fan whose weight rises to world y 5 and sinks to 1.7 every 5 s; its blade spins while the
// weight is up (from `spawnTime` after the rise until the sink).
class FanWeight : public engine::Behaviour {
 public:
  obstacles::Target Rekkalu;
  obstacles::Target Motham;
  float spawnTime = 3;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheels();
  void Reflect(engine::Reflector& r) override;
};

// Two direction arrows blinking in turn every 0.5 s, from 5 s on.
class DirectionPing : public engine::Behaviour {
 public:
  obstacles::Targets TwoArrows;
  void Start() override;
  void FirstOffOn();
  void SecOffOn();
  void Reflect(engine::Reflector& r) override;
};

// A laser firing a copy of `m_shotPrefab` from `m_muzzle` every second from 2 s on; each shot
// lives 3 s and moves by its own components.
class LaserShoot : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> m_muzzle;
  obstacles::Target m_shotPrefab;
  void Start() override;
  void Shoot1();
  void Shoot2();
  void Reflect(engine::Reflector& r) override;
};
