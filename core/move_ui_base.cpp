/*
 * Plays the entrance and exit of one UI object through tweens: a slide, popup, shrink, fade or
 * move to a fixed place, picked by flags. Awake fills in unset values, shifts a sliding object off
 * its home place and keeps that home in _val. CallStart then plays the entrance, Call just the
 * slide, and CallWithReverse the slide followed by Reverse. Fades work through the handlers
 * further down, which the tween calls by name.
 */
#include "core/move_ui_base.h"

#include "core/faded_graphic.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

using engine::Color;
using engine::Graphic;
using engine::Tween;
using engine::Vector3;


void MoveUIBase::Awake() {
  // Zero counts as unset here. The popup starts from _val, so an object at scale 1 grows from 0.5.
  if (_val == 0) _val = transform().localScale().x - 0.5f;
  if (addValue == 0) addValue = 1;
  // A fade to alpha 0 cannot be asked for through alphaVal, since 0 turns into 1.
  if (alphaVal == 0 && alphaFade) alphaVal = 1;
  if (time == 0) time = 1;
  if (xDir) {
    Vector3 p = transform().position();
    // Home is stored before the shift and replaces any scale held in _val. With home x 5, addValue
    // 3 and left set, the object waits at 2 and Call brings it to 5.
    _val = p.x;
    p.x = left ? p.x - addValue : p.x + addValue;
    transform().SetPosition(p);
  }
  // _val has room for one coordinate, so a slide needs either xDir or yDir, not both.
  if (yDir) {
    Vector3 p = transform().position();
    _val = p.y;
    p.y = up ? p.y + addValue : p.y - addValue;
    transform().SetPosition(p);
  }
  if (directPlay) CallStart();
  // A fading text takes its colour from _textColor and is hidden at first. In the other branch the
  // graphic's own colour is stored there, and Reverse fades a sprite towards that alpha.
  if (IsText && alphaFade) {
    if (Graphic* g = FadedGraphic(*this, true, "Awake")) {
      g->SetColor(Color(_textColor.r, _textColor.g, _textColor.b, 0));
    }
  } else if (Graphic* g = FadedGraphic(*this, false, "Awake")) {
    _textColor = g->color();
  }
}

void MoveUIBase::CallStart() {
  engine::GameObject* self = &gameObject();
  if (popup) {
    Tween::ScaleFrom(self, {{"x", _val},
                            {"y", _val},
                            {"time", time},
                            {"delay", delay},
                            {"looptype", loopType},
                            {"easetype", effectType}});
  }
  if (scale) {
    // An amount to add, not a target: a scale of 1 ends at 0.5.
    Tween::ScaleAdd(self, {{"x", -0.5f},
                           {"y", -0.5f},
                           {"time", time},
                           {"delay", delay},
                           {"looptype", loopType},
                           {"easetype", effectType}});
  }
  if (alphaFade) {
    Graphic* g = FadedGraphic(*this, IsText, "CallStart");
    // Leaving here also skips the moveToPos tween.
    if (!g) return;
    // Starts from the current alpha to avoid a jump. With the default time of 1 it runs for 0.9
    // seconds.
    Tween::ValueTo(self, {{"from", g->color().a},
                          {"to", alphaVal},
                          {"time", time - 0.1f},
                          {"delay", delay},
                          {"easetype", effectType},
                          {"onupdate", IsText ? "TextFade" : "SpriteFade"},
                          {"oncomplete", IsText ? "OnTextFadeComplete" : "OnSpriteFadeComplete"},
                          {"oncompletetarget", self}});
  }
  if (moveToPos) {
    Tween::MoveTo(self, {{"position", _pos},
                         {"looptype", loopType},
                         {"time", time},
                         {"easetype", effectType},
                         {"delay", delay}});
  }
  // A fading object does not slide from here; Call or CallWithReverse has to start that.
  if (!alphaFade) Call();
}

void MoveUIBase::Call() {
  engine::GameObject* self = &gameObject();
  if (xDir) {
    Tween::MoveTo(self, {{"x", _val},
                         {"looptype", loopType},
                         {"time", time},
                         {"easetype", effectType},
                         {"delay", delay}});
  }
  if (yDir) {
    Tween::MoveTo(self, {{"y", _val},
                         {"looptype", loopType},
                         {"time", time},
                         {"easetype", effectType},
                         {"delay", delay}});
  }
}

void MoveUIBase::CallWithReverse() {
  Call();
  // Counted from now, not from the slide's end: with time 1 and delay 0 the slide arrives after 1
  // second and Reverse runs after 2. A longer delay shortens the rest between them.
  CallLater("Reverse", time + 1);
}

// Plays an exit for the slide and the fade only; popup, scale and moveToPos are not undone.
void MoveUIBase::Reverse() {
  engine::GameObject* self = &gameObject();
  // One world unit off home on the side it came from, whatever the slide distance.
  if (xDir) {
    Tween::MoveTo(self, {{"x", left ? _val - 1 : _val + 1},
                         {"looptype", loopType},
                         {"time", time},
                         {"delay", revdelay},
                         {"easetype", effectType}});
  }
  if (yDir) {
    Tween::MoveTo(self, {{"y", up ? _val + 1 : _val - 1},
                         {"looptype", loopType},
                         {"time", time},
                         {"delay", revdelay},
                         {"easetype", effectType}});
  }
  if (alphaFade) {
    Graphic* g = FadedGraphic(*this, IsText, "Reverse");
    if (!g) return;
    Tween::ValueTo(
        self, {{"from", g->color().a},
               {"to", IsText ? 0.0f : _textColor.a},
               {"time", time},
               {"delay", revdelay},
               {"easetype", effectType},
               {"onupdate", IsText ? "TextFade" : "SpriteFade"},
               {"oncomplete", IsText ? "OnTextFadeReverseComplete" : "OnSpriteFadeReverseComplete"},
               {"oncompletetarget", self}});
  }
}

void MoveUIBase::TextFade(float value) {
  if (Graphic* g = FadedGraphic(*this, true, "TextFade")) SetGraphicAlpha(g, value);
}
void MoveUIBase::SpriteFade(float value) {
  if (Graphic* g = FadedGraphic(*this, false, "SpriteFade")) SetGraphicAlpha(g, value);
}
// Writes the exact target, so the final alpha does not depend on the tween's last step.
void MoveUIBase::OnTextFadeComplete() {
  if (Graphic* g = FadedGraphic(*this, true, "OnTextFadeComplete")) SetGraphicAlpha(g, alphaVal);
}
void MoveUIBase::OnSpriteFadeComplete() {
  if (Graphic* g = FadedGraphic(*this, false, "OnSpriteFadeComplete")) SetGraphicAlpha(g, alphaVal);
}
void MoveUIBase::OnTextFadeReverseComplete() {
  if (Graphic* g = FadedGraphic(*this, true, "OnTextFadeReverseComplete")) SetGraphicAlpha(g, 0);
}
// Ends at 0 even when the alpha that Reverse fades towards is higher.
void MoveUIBase::OnSpriteFadeReverseComplete() {
  if (Graphic* g = FadedGraphic(*this, false, "OnSpriteFadeReverseComplete")) SetGraphicAlpha(g, 0);
}

void MoveUIBase::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("xDir", xDir);
  r.f("yDir", yDir);
  r.f("left", left);
  r.f("up", up);
  r.f("popup", popup);
  r.f("scale", scale);
  r.f("alphaFade", alphaFade);
  r.f("moveToPos", moveToPos);
  r.f("directPlay", directPlay);
  r.f("IsText", IsText);
  r.f("time", time);
  r.f("delay", delay);
  r.f("revdelay", revdelay);
  r.f("alphaVal", alphaVal);
  r.f("addValue", addValue);
  r.f("_val", _val);
  r.f("_pos", _pos);
  r.f("effectType", effectType);
  r.f("loopType", loopType);
  r.f("_textColor", _textColor);
  r.m("CallStart", &MoveUIBase::CallStart);
  r.m("CallWithReverse", &MoveUIBase::CallWithReverse);
  // Reverse and the fade handlers below are called through these strings, so renaming one means
  // changing its string here and at the tween or CallLater that uses it.
  r.m("Reverse", &MoveUIBase::Reverse);
  r.m("TextFade", &MoveUIBase::TextFade);
  r.m("SpriteFade", &MoveUIBase::SpriteFade);
  r.m("OnTextFadeComplete", &MoveUIBase::OnTextFadeComplete);
  r.m("OnSpriteFadeComplete", &MoveUIBase::OnSpriteFadeComplete);
  r.m("OnTextFadeReverseComplete", &MoveUIBase::OnTextFadeReverseComplete);
  r.m("OnSpriteFadeReverseComplete", &MoveUIBase::OnSpriteFadeReverseComplete);
}

REGISTER_COMPONENT(MoveUIBase);
