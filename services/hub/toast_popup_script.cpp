/*
 * Slides the toast panel in and out with two tweens and lets one panel live on across scene loads.
 * Awake settles which panel stays, Start then caches its rectangle, and ShowToast works only while
 * the hub has a toast panel.
 */
#include "services/hub/toast_popup_script.h"

#include "engine/ui/ui_tween.h"
#include "services/hub/plugin_manager.h"

REGISTER_COMPONENT(ToastPopupScript);

namespace {
// The object kept or removed with the panel: its parent, or the panel itself at the top.
engine::GameObject& Holder(engine::Component& c) {
  engine::Transform* parent = c.transform().parent();
  return parent ? parent->gameObject() : c.gameObject();
}
}  // namespace

void ToastPopupScript::Reflect(engine::Reflector& r) {
  r.m("ShowToast", &ToastPopupScript::ShowToast);
  r.m("hidetoast", &ToastPopupScript::hidetoast);
}

void ToastPopupScript::Awake() {
  if (Instance && Instance.get() != this) {
    // Instance is left alone, so it still points to the first panel.
    engine::Destroy(&Holder(*this));
    return;
  }
  Instance.Reset(this);
  engine::KeepAcrossLoads(&Holder(*this));
}

void ToastPopupScript::Start() { rectTransform.Reset(GetComponent<engine::RectTransform>()); }

void ToastPopupScript::ShowToast() {
  PluginManager* hub = PluginManager::Instance.get();
  if (!hub || !hub->toastPopUp) return;
  engine::RectTransform* rt = rectTransform.get();
  // Covers a toast asked for before Start has filled the cache.
  if (!rt) rt = GetComponent<engine::RectTransform>();
  if (!rt) {
    engine::Log::Warning("ToastPopupScript: the toast panel has no RectTransform");
    return;
  }
  engine::UITween::MoveY(rt, 250, 0.5f).SetDelay(0.5f).SetEase(engine::UIEase::OutBack);
  // The first slide runs from 0.5 to 1.0 s and this one from 2.0 to 2.5 s, so the panel rests in
  // view for about a second.
  engine::UITween::MoveY(rt, -250, 0.5f).SetDelay(2.0f).SetEase(engine::UIEase::InBack);
}

void ToastPopupScript::hidetoast() { gameObject().SetActive(false); }
