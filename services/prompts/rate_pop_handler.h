// The rate page: after a completed level that the configuration lists, a page with a row of
// stars opens unless the game was already rated. Few stars lead to a thank-you button, many to a
// rate button that opens the game's store page; a later button (when configured) closes it.
// Rate and thank-you set the services record's rated flag, so the page never opens again.
//   RatePopHandler     decides whether the page opens (the game calls it at level complete)
//   RatePopUp_Pelmora  the page itself and its three buttons
//   OnClickRate        one per star button; the object's name is the star's index ("0", ...)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/selectable.h"

class RatePopHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<RatePopHandler> Instance;  // set at creation

  engine::Ref<engine::GameObject> RatePopObj;  // scene value: the rate page

  // Opens the page after the level `levelNumber` when the configuration enables it for that
  // level and the services record says the game is not rated yet; otherwise does nothing.
  void ShowRatePopUp(int levelNumber);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
};

class RatePopUp_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<RatePopUp_Pelmora> Instance;  // set at creation

  // Fewest stars that lead to the rate button; fewer lead to the thank-you button.
  static constexpr int kRateFrom = 4;

  int selectedStars = 0;  // stars chosen on this showing
  // Scene values: the stars in display order (child 0 of each is its lit image), the buttons.
  std::vector<engine::Ref<engine::Transform>> Stars;
  engine::Ref<engine::GameObject> RateButton;
  engine::Ref<engine::GameObject> ThankYouButton;
  engine::Ref<engine::GameObject> LaterButton;

  // The star buttons' choice: thank-you shown, rate hidden (3 stars or fewer), or the other way.
  void EnableThankYou();
  void EnableRate();
  // A star chosen: `stars` lit from the first, the buttons to match.
  void ChooseStars(int stars);

  // The buttons, each given the page object to hide.
  void RateButtonClicked(engine::GameObject* obj);
  void ThankYouButtonClicked(engine::GameObject* obj);
  void CloseButton(engine::GameObject* obj);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;

 private:
  void LightStars(int count);
};

class OnClickRate : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> button;  // the button on this object (taken at creation)

  // The star count that the object's name gives ("0" is one star); nullopt when the name is
  // no star index of the page's list.
  std::optional<int> StarCount() const;
  void OnClick();

  void Awake() override;
  void Start() override;
};
