/*
 * Runs the caption through its own AlphaScript and a scale tween started together by FadeAndScale.
 * Awake hides the caption through Default; OnEnable shows it and schedules Default by its
 * registered name.
 */
#include "core/check_point_word.h"

#include "core/alpha_script.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

namespace {

// The caption's fader, or nullptr with an error line.
AlphaScript* CaptionFader(const CheckPointWord& self, const engine::Ref<engine::Text>& caption,
                          const char* step) {
  AlphaScript* fader = caption ? caption->GetComponent<AlphaScript>() : nullptr;
  if (!fader) {
    engine::Log::Error(engine::Describe(&self) + "." + step +
                       (caption ? ": the caption has no AlphaScript" : ": Point_Check is empty"));
  }
  return fader;
}

void FadeAndScale(AlphaScript* fader, float alpha, float size, float time, float delay) {
  // The fader's fields are set first because AlphFade reads them when it starts. The time and
  // delay given here apply to the scaling only; the fade keeps the fader's own TimeInSec and
  // Delay. IsNeedImageFalse is cleared so that an image fade does not switch the caption's object
  // off.
  fader->AlphaValue = alpha;
  fader->IsNeedImageFalse = false;
  fader->AlphFade();
  engine::Tween::ScaleTo(&fader->gameObject(), {{"x", size},
                                                {"y", size},
                                                {"z", size},
                                                {"time", time},
                                                {"delay", delay},
                                                {"easetype", engine::Ease::OutElastic}});
}

}  // namespace

void CheckPointWord::Default() {
  // Fades out, then vanishes at once a second later.
  if (AlphaScript* fader = CaptionFader(*this, Point_Check, "Default")) {
    FadeAndScale(fader, 0, 0, 0, 1);
  }
}

void CheckPointWord::OnEnable() {
  if (AlphaScript* fader = CaptionFader(*this, Point_Check, "OnEnable")) {
    FadeAndScale(fader, 0.8f, 1, 0.5f, 0);
    // The caption scales up for 0.5 s, Default starts the fade-out at 1 s, and the size drops to
    // zero a further second later, about 2 s after showing.
    CallLater("Default", 1);
  }
}

void CheckPointWord::Awake() { Default(); }

void CheckPointWord::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("Point_Check", Point_Check);
  r.m("Default", &CheckPointWord::Default);
}

REGISTER_COMPONENT(CheckPointWord);
