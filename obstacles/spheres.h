// Rolling spheres and globe: rows of spheres moved between two poses by tweens (sphere i delayed
// by 2i + 6 s) while a repeating spin, swapped at each step, turns them so that they seem to roll.
// Steps `AfterStat1` and `AfterStat2` alternate every 3.1 s; each starts its own spin
// (`RotateWheelsLeft` or `RotateWheelsRight`, first call `spawnTime` after the step, then once a
// frame by a fixed angle) and cancels the other.
#pragma once

#include "obstacles/movers.h"

// Row of spheres rolling to local z -14, then to local x -3.
class RotToFroBall21 : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float spawnTime = 0.1f;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheelsLeft();
  void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;
};

// Row of spheres rolling between local x -8 and -22.
class RotToFroBall23 : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float spawnTime = 0.1f;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheelsLeft();
  void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;
};

// Row of spheres rolling between local z -22 and -8.
class RotToFroLvl22 : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float spawnTime = 3;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheelsLeft();
  void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;
};

// Row of spheres rolling between local z 25 and 3.
class RotToFroLvl22A : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float spawnTime = 0.1f;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheelsLeft();
  void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;
};

// Row of spheres rolling between local z 0 and -9.
class RotToFroLvl3 : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float spawnTime = 3;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheelsLeft();
  void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;
};

// Row of axes rolling about local x between world x 1.5 and -1.5.
class RotateAxeToandFro : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float spawnTime = 3;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheelsLeft();
  void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;
};

// Row of rollers rolling about local z between world x 1.5 and -1.5.
class RollingToFro : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float spawnTime = 3;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheelsLeft();
  void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;
};

// Row of a globe spinning about local y, swapping direction (no tween).
class GlobeRotates : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float spawnTime = 3;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheelsLeft();
  void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;
};

// Row of spheres with scene-set poses and spin angles: step A moves to pose 1 and spins with
// `RotateWheelsRight` (RotateX1, 0, RotateZ1); step B moves to pose 2 and spins with
// `RotateWheelsLeft` (RotateX2, 0, RotateZ2).
class RotateToFro_LevelFive : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float MovetoX1 = 0, MovetoY1 = 0, MovetoZ1 = 0;
  float MovetoX2 = 0, MovetoY2 = 0, MovetoZ2 = 0;
  float RotateX1 = 0, RotateZ1 = 0;
  float RotateX2 = 0, RotateZ2 = 0;
  float spawnTime = 3;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void RotateWheelsLeft();
  void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;
};
