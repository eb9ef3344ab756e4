// A text that shows the coin total and refreshes itself whenever the total changes, while it
// is enabled.
#pragma once

#include "engine/core/engine.h"

namespace engine {
class Text;
}

class UpdateCoinsData : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> textCoins;  // its own text, taken when enabled

  // Shows the current total.
  void Refresh();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int token_ = 0;  // subscription to the coin-text event; 0 when not subscribed
};
