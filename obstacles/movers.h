// Ping-pong movers: level pieces that move or scale their targets between two poses for ever.
// Each piece has two steps that call each other by name, either by a timed call after a fixed
// period (timed chain) or from the "oncomplete" of their own tweens (completion chain); nothing
// else carries the state. Everything runs in the game's scaled time, so a pause freezes them.
#pragma once

#include "obstacles/steps.h"

// What the pieces moving a scene-set `Steps` array share: the array and the two steps,
// callable by name; `Start` runs step 1. Each piece says what its steps do.
class StepsPiece : public engine::Behaviour {
 public:
  obstacles::Targets Steps;
  void Start() override;
  virtual void AfterStat1() = 0;
  virtual void AfterStat2() = 0;
  void Reflect(engine::Reflector& r) override;
};

// Three lift plates swapping ends along local x (element 1 parks at -35).
class LiftToFroLvl2 : public StepsPiece {
 public:
  void AfterStat1() override;
  void AfterStat2() override;
};

// One step sliding between local x 7 and -7.
class MeveStep : public engine::Behaviour {
 public:
  obstacles::Target Step;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void Reflect(engine::Reflector& r) override;
};

// One plate sliding between local x 6 and -6.
class MoveSinglePlate : public StepsPiece {
 public:
  void AfterStat1() override;
  void AfterStat2() override;
};

// One plate sliding between local x 162.5 and 151.5.
class MovePlateTen : public StepsPiece {
 public:
  void AfterStat1() override;
  void AfterStat2() override;
};

// Two plates: element 0 along local x, element 1 along local z.
class SinglePlateToFroLvl2 : public StepsPiece {
 public:
  void AfterStat1() override;
  void AfterStat2() override;
};

// One plate sliding between local z -177.5 and -188.5.
class ZdirMovePlate : public engine::Behaviour {
 public:
  obstacles::Target Motham;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void Reflect(engine::Reflector& r) override;
};

// Two stages rising to local y `Up_Val` and sinking to `Down_Val` (completion chain).
class StagesUpDown : public StepsPiece {
 public:
  float Up_Val = 0;
  float Down_Val = 0;
  void AfterStat1() override;
  void AfterStat2() override;
  void Reflect(engine::Reflector& r) override;
};

// A pole and its two scene-set local poses with the two steps that go to them, callable by name:
// `LongDist` to pose 1 (x1, y1, z1), `ShortDist` to pose 2 (x2, y2, z2). Shared by the pole
// pieces below and the hammer that wakes on the ball (hazards).
class TwoPosePole : public engine::Behaviour {
 public:
  obstacles::Target Pole;
  float x1 = 0, y1 = 0, z1 = 0;
  float x2 = 0, y2 = 0, z2 = 0;
  virtual void LongDist() = 0;
  virtual void ShortDist() = 0;
  void Reflect(engine::Reflector& r) override;
};

// What both pole pieces share: a completion chain from `Start`. `LongDist` tweens to pose 1
// (after 0.6 s), `ShortDist` to pose 2 (after 0.5 s, over 1 s); each calls the other when its
// tween ends.
class PolePoses : public TwoPosePole {
 public:
  void Start() override;
  void LongDist() override;
  void ShortDist() override;

 protected:
  PolePoses(obstacles::TweenKind kind, float longTime) : kind_(kind), longTime_(longTime) {}

 private:
  obstacles::TweenKind kind_;
  float longTime_;  // seconds of the tween to pose 1
};

// A pole moving between two local positions (completion chain).
class MoveToandFro : public PolePoses {
 public:
  MoveToandFro() : PolePoses(obstacles::TweenKind::Move, 1) {}
};

// A pole stretching between two scales (completion chain).
class ScaleObject : public PolePoses {
 public:
  ScaleObject() : PolePoses(obstacles::TweenKind::Scale, 0.5f) {}
};

// A gift box popping out (local z scale 0.3) and back in (0).
class BoxesScaleAi : public engine::Behaviour {
 public:
  obstacles::Targets GiftBoxes;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void Reflect(engine::Reflector& r) override;
};
