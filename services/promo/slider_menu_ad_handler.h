// The more-games icon and the opener of the more-games carousel. The icon shows one promoted game
// that is not installed, chosen at random, from the list that the last complete more-games
// download recorded; tapping it opens the carousel on that game, and the back key closes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/storage/list.h"
#include "engine/ui/graphic.h"

class CallMethod;

class SliderMenuAdHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<SliderMenuAdHandler> Instance;  // set at creation

  // ---- scene values ----
  engine::Ref<engine::GameObject> SliderMenuAd;      // the carousel page
  engine::Ref<engine::GameObject> SliderMenuAdIcon;  // the single icon, with an image widget
  std::vector<engine::Ref<engine::Image>> Dots;      // page indicators, one per possible game

  // ---- state ----
  int iconIndex = 0;  // position in `pkgs` of the game the icon shows
  // Candidates for the icon: recorded packages not installed, in list order, without repeats;
  // only ever grows (a scene may start it with entries of its own).
  std::vector<std::string> pkgs;

  // The recorded list the views may show: online with the more-games enabled, one of the
  // configured version; otherwise any list that is not empty. nullptr when there is none.
  static const engine::List<std::string>* ShownList();

  // With a list to show: adds its packages that are not installed to `pkgs` and loads the icon.
  void ShowMenuAdIcon();
  // Picks a random candidate and shows its icon file; the icon stays as it was when the
  // candidate is not in the recorded list or its file cannot be read.
  engine::Routine LoadIcon();
  // With a list to show: opens the carousel.
  void ShowMenuAdSlider();
  // Opens the carousel on the icon's game; the back key closes it again.
  void OnIconClick();
  // Closes the carousel (its back-key action too) and loads a new random icon.
  void OnSliderAdClose();
  void ShowMoreGamesSideOff();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

 private:
  std::shared_ptr<engine::Texture2D> iconTexture_;
  std::shared_ptr<CallMethod> backAction_;
};
