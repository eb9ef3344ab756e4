// Keeps a rotation or a scale pulse of its own object going for ever (ping-pong tweens).
#pragma once

#include "engine/core/engine.h"

class ScaleEffect : public engine::Behaviour {
 public:
  bool Is_Rotate = false;  // keep a rotation going
  bool Is_Scale = false;   // keep a scale pulse going (only when Is_Rotate is clear)
  float _val = 0;          // the pulse's target scale on all three axes
  float _time = 0;         // the pulse's duration one way

  void Reflect(engine::Reflector& r) override;
  void Update() override;
};
