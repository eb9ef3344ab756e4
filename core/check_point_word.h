// The save-point caption: pops in and fades in each time its object is shown, and fades out
// and vanishes again a moment later.
#pragma once

#include "engine/core/engine.h"

namespace engine {
class Text;
}

class CheckPointWord : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> Point_Check;  // the caption; its object carries an AlphaScript

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;

 private:
  // Hides the caption: fade to alpha 0, zero size one second later.
  void Default();
};
