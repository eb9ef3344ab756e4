// A configurable entrance of a UI element on its own object: slide in from one side, pop up,
// shrink, fade, move to a point; and the same played backwards. Every step is a tween request on
// the own object, with fade callbacks back into this component by name.
#pragma once

#include "engine/core/engine.h"
#include "engine/tween/ease.h"

class MoveUIBase : public engine::Behaviour {
 public:
  bool xDir = false;        // slide along the world x axis
  bool yDir = false;        // slide along the world y axis
  bool left = false;        // with xDir: waits to the left of its place (else to the right)
  bool up = false;          // with yDir: waits above its place (else below)
  bool popup = false;       // the x and y scale jump to _val and grow back
  bool scale = false;       // 0.5 is taken off the x and y scale
  bool alphaFade = false;   // fade the own text or image
  bool moveToPos = false;   // move to the world position _pos
  bool directPlay = false;  // play the entrance at creation
  bool IsText = false;      // with alphaFade: the graphic is the own text (else the image)
  float time = 0;           // duration of every tween (1 after creation when 0)
  float delay = 0;          // wait before the entrance tweens
  float revdelay = 0;       // wait before the reverse tweens
  float alphaVal = 0;       // alpha at the end of the entrance fade (1 after creation when 0)
  int addValue = 0;         // slide distance in world units (1 after creation when 0)
  float _val = 0;           // home coordinate of the slide, or the pop scale
  engine::Vector3 _pos;     // target of moveToPos, world space
  engine::Ease effectType = engine::Ease::InQuad;      // ease of every tween
  engine::LoopType loopType = engine::LoopType::None;  // of the slide, pop, shrink and move
  engine::Color _textColor{1, 1, 1, 1};  // rgb of a text that starts invisible; an image's alpha

  // Plays the entrance that the flags select.
  void CallStart();
  // The slide, then the reverse after time + 1 s.
  void CallWithReverse();
  // The entrance backwards.
  void Reverse();
  // Reached by name from the fade tweens.
  void TextFade(float value);
  void SpriteFade(float value);
  void OnTextFadeComplete();
  void OnSpriteFadeComplete();
  void OnTextFadeReverseComplete();
  void OnSpriteFadeReverseComplete();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

 private:
  // The slide only: from the waiting place back home.
  void Call();
};
