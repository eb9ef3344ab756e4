/*
 * Opens and closes one panel by tweening its x scale, from two handlers that are bound by name in
 * Reflect.
 */
#include "core/tween_free_cash_buttons.h"

#include "engine/tween/tween.h"

void TweenFreeCashButtons::_FreeBtn_Pressed() {
  // Activated on each press, since the panel may start inactive in the scene; the tween then
  // changes the width alone.
  SociolBtns_Popup->SetActive(true);
  engine::Tween::ScaleTo(SociolBtns_Popup.get(),
                         {{"x", 1}, {"time", 0.2f}, {"easeType", engine::Ease::Linear}});
}

void TweenFreeCashButtons::Close_Popup() {
  // Only the width goes: the panel stays active.
  engine::Tween::ScaleTo(SociolBtns_Popup.get(),
                         {{"x", 0}, {"time", 0.1f}, {"easeType", engine::Ease::Linear}});
}

void TweenFreeCashButtons::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("SociolBtns_Popup", SociolBtns_Popup);
  r.m("_FreeBtn_Pressed", &TweenFreeCashButtons::_FreeBtn_Pressed);
  r.m("Close_Popup", &TweenFreeCashButtons::Close_Popup);
}

REGISTER_COMPONENT(TweenFreeCashButtons);
