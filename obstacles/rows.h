// Rows of rocks, steps and plates: every element of the row gets the same two poses with its own
// delay from its index, so that a wave runs along the row. Steps `AfterStat1` and `AfterStat2`
// alternate after the member's period.
#pragma once

#include "obstacles/movers.h"

namespace obstacles {
struct RowMotion;  // the two poses of a row, its delays by index and its step period
}  // namespace obstacles

// What every row of rocks shares: the scene-set row and the two steps, callable by name. Each
// step sends every rock to its pose with the rock's delay, then calls the other step after the
// period.
class RockRow : public engine::Behaviour {
 public:
  obstacles::Targets Rocks;
  void Start() override;
  virtual void AfterStat1();
  virtual void AfterStat2();
  void Reflect(engine::Reflector& r) override;

 protected:
  explicit RockRow(const obstacles::RowMotion& motion) : motion_(&motion) {}

 private:
  const obstacles::RowMotion* motion_;
};

// Row of rocks rippling between local x -285 and -338.
class StepsMovingThreadT : public RockRow {
 public:
  StepsMovingThreadT();
};

// Row of rocks rippling between local x 72 and 27.
class StepsMovingThread : public RockRow {
 public:
  StepsMovingThread();
};

// Row of plates rippling between local x -62 and -70.
class MoveThreadPlates : public RockRow {
 public:
  MoveThreadPlates();
};

// Row of steps rippling between local x -0.77 and 0.77.
class ThreadsStepsMove : public RockRow {
 public:
  ThreadsStepsMove();
};

// Row of piano steps rippling between local x -0.6 and 0.9.
class StepsPianoMove : public RockRow {
 public:
  StepsPianoMove();
};

// Row of plates sliding between local x -0.4 and 0.4, 2 s apart.
class platesmove : public StepsPiece {
 public:
  void AfterStat1() override;
  void AfterStat2() override;
};

// Row of rocks sliding between world x 1.2 and -1.2, 1 s apart.
class StepsToandFro : public RockRow {
 public:
  StepsToandFro();
};

// Row of see-saw plates tilting between local x 80 and 100 degrees.
class SeaSawMove : public engine::Behaviour {
 public:
  obstacles::Targets Plates;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void Reflect(engine::Reflector& r) override;
};

// Plates sent to the local point (x, y, z): step A over `time`, step B over 3 s, to the same
// point, so a plate stays there after its first move.
class Platesmovewithboxe : public StepsPiece {
 public:
  float time = 0;
  float x = 0, y = 0, z = 0;
  void AfterStat1() override;
  void AfterStat2() override;
  void Reflect(engine::Reflector& r) override;
};

// A plate along local z (`Steps` element 0) and a row of water steps along local x.
class SinglePalteMoveLvl5 : public StepsPiece {
 public:
  obstacles::Targets WaterSteps;
  void AfterStat1() override;
  void AfterStat2() override;
  void Reflect(engine::Reflector& r) override;
};

// Boxes popping between local z -0.75 and 0.5 together, `lag` seconds after each step.
class BoxesUpDown : public engine::Behaviour {
 public:
  obstacles::Targets Boxes;
  float lag = 2;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void Reflect(engine::Reflector& r) override;
};
