// Fades the alpha of the text or image on its own object, by a value tween whose per-frame and
// end callbacks come back to this component by name.
#pragma once

#include "engine/core/engine.h"

class AlphaScript : public engine::Behaviour {
 public:
  static inline engine::Ref<AlphaScript> myScript;  // the most recently created instance

  bool IsText = false;            // the faded graphic is the own text (else the own image)
  float AlphaValue = 0;           // alpha at the end of the fade
  float TimeInSec = 0;            // duration of the fade
  float Delay = 0;                // wait before the fade
  bool IsOnStart = false;         // fade once when the component starts
  bool IsNeedImageFalse = false;  // an image fade ends with the own object deactivated

  // Starts a fade with the field values of this moment.
  void AlphFade();
  // Reached by name from the fade tween.
  void TextFade(float value);
  void SpriteFade(float value);
  void OnTextFadeComplete();
  void OnSpriteFadeComplete();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
};
