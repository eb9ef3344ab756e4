// Rolling spheres and globe: rows of spheres moved between two poses by tweens (sphere i delayed
// by 2i + 6 s) while a repeating spin, swapped at each step, turns them so that they seem to roll.
// Steps `AfterStat1` and `AfterStat2` alternate every 3.1 s; each starts its own spin
// (`RotateWheelsLeft` or `RotateWheelsRight`, first call `spawnTime` after the step, then once a
// frame by a fixed angle) and cancels the other.
#pragma once

#include "obstacles/movers.h"

// What every sphere row shares: the scene-set row and first spin delay, and the two steps and
// spins, callable by name. A row made from two poses and a spin turn (pose null: no move) runs
// the ordinary steps: step 1 spins with `RotateWheelsLeft`, step 2 with `RotateWheelsRight`.
class SphereRow : public engine::Behaviour {
 public:
  obstacles::Targets Spheres;
  float spawnTime = 3;
  void Start() override;
  virtual void AfterStat1();
  virtual void AfterStat2();
  virtual void RotateWheelsLeft();
  virtual void RotateWheelsRight();
  void Reflect(engine::Reflector& r) override;

 protected:
  SphereRow(const obstacles::StepTween* poseA, const obstacles::StepTween* poseB,
            engine::Vector3 leftTurn, engine::Vector3 rightTurn)
      : poseA_(poseA), poseB_(poseB), leftTurn_(leftTurn), rightTurn_(rightTurn) {}

 private:
  const obstacles::StepTween* poseA_;
  const obstacles::StepTween* poseB_;
  engine::Vector3 leftTurn_, rightTurn_;  // Euler turns per frame
};

// Row of spheres rolling to local z -14, then to local x -3.
class RotToFroBall21 : public SphereRow {
 public:
  RotToFroBall21();
};

// Row of spheres rolling between local x -8 and -22.
class RotToFroBall23 : public SphereRow {
 public:
  RotToFroBall23();
};

// Row of spheres rolling between local z -22 and -8.
class RotToFroLvl22 : public SphereRow {
 public:
  RotToFroLvl22();
};

// Row of spheres rolling between local z 25 and 3.
class RotToFroLvl22A : public SphereRow {
 public:
  RotToFroLvl22A();
};

// Row of spheres rolling between local z 0 and -9.
class RotToFroLvl3 : public SphereRow {
 public:
  RotToFroLvl3();
};

// Row of axes rolling about local x between world x 1.5 and -1.5.
class RotateAxeToandFro : public SphereRow {
 public:
  RotateAxeToandFro();
};

// Row of rollers rolling about local z between world x 1.5 and -1.5.
class RollingToFro : public SphereRow {
 public:
  RollingToFro();
};

// Row of a globe spinning about local y, swapping direction (no tween).
class GlobeRotates : public SphereRow {
 public:
  GlobeRotates();
};

// Row of spheres with scene-set poses and spin angles: step A moves to pose 1 and spins with
// `RotateWheelsRight` (RotateX1, 0, RotateZ1); step B moves to pose 2 and spins with
// `RotateWheelsLeft` (RotateX2, 0, RotateZ2).
class RotateToFro_LevelFive : public SphereRow {
 public:
  float MovetoX1 = 0, MovetoY1 = 0, MovetoZ1 = 0;
  float MovetoX2 = 0, MovetoY2 = 0, MovetoZ2 = 0;
  float RotateX1 = 0, RotateZ1 = 0;
  float RotateX2 = 0, RotateZ2 = 0;
  RotateToFro_LevelFive() : SphereRow(nullptr, nullptr, {}, {}) {}
  void AfterStat1() override;
  void AfterStat2() override;
  void RotateWheelsLeft() override;
  void RotateWheelsRight() override;
  void Reflect(engine::Reflector& r) override;
};
