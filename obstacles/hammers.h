// Hammers, see-saws, poles and starting gate: pieces that turn their targets between two
// orientations by rotate tweens (each angle along the shorter arc). Steps `AfterStat1` and
// `AfterStat2` alternate by timed calls or tween completions. The hammer heads hurt the ball only
// through the "Hammer" tag and collider that the scene gives them.
#pragma once

#include "obstacles/movers.h"

// A step tilting between local x 80 and 100, every 2 s.
class RotateHorizon : public StepsPiece {
 public:
  void AfterStat1() override;
  void AfterStat2() override;
};

// A see-saw plate tilting between local x 80 and 100, again as each tilt ends.
class SeaSawLvl3 : public StepsPiece {
 public:
  void AfterStat1() override;
  void AfterStat2() override;
};

// What both swinging hammers share: the hammer and the two steps, callable by name; step 1
// first runs 4 s after `Start`.
class SwingHammer : public engine::Behaviour {
 public:
  obstacles::Target MySutthi;
  void Start() override;
  virtual void AfterStat1() = 0;
  virtual void AfterStat2() = 0;
  void Reflect(engine::Reflector& r) override;
};

// A hammer swinging through 0 between world x 85 and 275 (-85), from 4 s on.
class TwoSidesHammerHit : public SwingHammer {
 public:
  void AfterStat1() override;
  void AfterStat2() override;
};

// A hammer swinging between world x 0 and 85, from 4 s on.
class HammerLeftRight : public SwingHammer {
 public:
  void AfterStat1() override;
  void AfterStat2() override;
};

// A hammer striking down to world z 0 and lifting back to 40: a 4.5 s cycle.
class HammerRotate : public engine::Behaviour {
 public:
  obstacles::Target ThirigeSutthi;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void Reflect(engine::Reflector& r) override;
};

// A light pole flipping over with its base (z 0 to 180 and back), from 3 s on.
class LightPoleMove : public engine::Behaviour {
 public:
  obstacles::Target Basement;
  obstacles::Target Pole;
  void Start() override;
  void AfterStat1();
  void AfterStat2();
  void Reflect(engine::Reflector& r) override;
};

// The two doors of the starting gate, opened once 2 s after the start.
class StartingGateAnim : public engine::Behaviour {
 public:
  obstacles::Target RightSide;
  obstacles::Target LeftSide;
  void Start() override;
  void AfterStat1();
  void AfterStat2();  // does nothing: the gate opens once
  void Reflect(engine::Reflector& r) override;
};
