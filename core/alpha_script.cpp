/*
 * Starts one value tween per fade and applies what it sends back. AlphFade chooses the text or
 * image callbacks by IsText, the tween calls TextFade or SpriteFade with the running value, and
 * the matching complete method ends the fade. The callbacks are given as strings, so they depend
 * on the names registered in Reflect. Each step looks the graphic up again and does nothing to it
 * when it is absent.
 */
#include "core/alpha_script.h"

#include "core/faded_graphic.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

using engine::Graphic;


void AlphaScript::AlphFade() {
  Graphic* g = FadedGraphic(*this, IsText, "AlphFade");
  if (!g) return;
  // The fade starts from the alpha the graphic has now, so one begun halfway through another does
  // not jump.
  engine::Tween::ValueTo(&gameObject(),
                         {{"from", g->color().a},
                          {"to", AlphaValue},
                          {"time", TimeInSec},
                          {"delay", Delay},
                          {"easetype", engine::Ease::Linear},
                          {"onupdate", IsText ? "TextFade" : "SpriteFade"},
                          {"oncomplete", IsText ? "OnTextFadeComplete" : "OnSpriteFadeComplete"},
                          {"oncompletetarget", &gameObject()}});
}

void AlphaScript::TextFade(float value) {
  if (Graphic* g = FadedGraphic(*this, true, "TextFade")) SetGraphicAlpha(g, value);
}

void AlphaScript::SpriteFade(float value) {
  if (Graphic* g = FadedGraphic(*this, false, "SpriteFade")) SetGraphicAlpha(g, value);
}

void AlphaScript::OnTextFadeComplete() {
  // Sets the end alpha itself rather than relying on the last update. AlphaValue is read again
  // here, so a change made during the fade shows at the end.
  if (Graphic* g = FadedGraphic(*this, true, "OnTextFadeComplete")) SetGraphicAlpha(g, AlphaValue);
}

void AlphaScript::OnSpriteFadeComplete() {
  // The alpha below is still written after the object is hidden, so it has its end value when it
  // is shown again.
  if (IsNeedImageFalse) gameObject().SetActive(false);
  if (Graphic* g = FadedGraphic(*this, false, "OnSpriteFadeComplete")) SetGraphicAlpha(g, AlphaValue);
}

void AlphaScript::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("IsText", IsText);
  r.f("AlphaValue", AlphaValue);
  r.f("TimeInSec", TimeInSec);
  r.f("Delay", Delay);
  r.f("IsOnStart", IsOnStart);
  r.f("IsNeedImageFalse", IsNeedImageFalse);
  r.m("AlphFade", &AlphaScript::AlphFade);
  r.m("TextFade", &AlphaScript::TextFade);
  r.m("SpriteFade", &AlphaScript::SpriteFade);
  r.m("OnTextFadeComplete", &AlphaScript::OnTextFadeComplete);
  r.m("OnSpriteFadeComplete", &AlphaScript::OnSpriteFadeComplete);
}

void AlphaScript::Awake() { myScript = this; }

void AlphaScript::Start() {
  if (IsOnStart) AlphFade();
}

REGISTER_COMPONENT(AlphaScript);
