// A pop-up panel of social buttons that opens and closes by its x scale.
#pragma once

#include "engine/core/engine.h"

class TweenFreeCashButtons : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> SociolBtns_Popup;  // the pop-up panel

  // Shows the panel and widens it to full width.
  void _FreeBtn_Pressed();
  // Squeezes the panel to zero width (it stays active).
  void Close_Popup();

  void Reflect(engine::Reflector& r) override;
};
