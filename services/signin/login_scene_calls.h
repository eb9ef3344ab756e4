// The login page: its buttons sign in as a guest, through the social network or through Twitter,
// each only once both agreements (privacy policy and user agreement) are ticked; whatever the
// outcome of a sign-in, the page then goes on to the next scene. It also opens the two agreement
// pages in the browser and shows the language page.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "services/localisation/language_selection.h"
#include "services/signin/login_handler.h"

class LoginSceneCalls : public engine::Behaviour {
 public:
  // ---- scene values ----
  engine::Ref<engine::GameObject> Loading;  // the loading overlay
  engine::Ref<engine::Toggle> privacyPolicyCheckbox;
  engine::Ref<engine::Toggle> userAgreementCheckbox;
  engine::Ref<::LanguageSelection> LanguageSelection;  // the language page
  std::string PrivacyPolicyURL;   // the publisher's privacy-policy page
  std::string UserAgreementURL;   // the publisher's user-licence-agreement page
  // The scene after a sign-in; empty: the hub's next scene. Set it when the hub hands over to
  // this login scene (its next scene is then this scene itself).
  std::string NextScene;

  void Guest();
  void Facebook();
  void Twitter();
  void PrivacyPolicy();
  void UserAgreements();
  void OnLanguageSelectionClick();
  // Both agreements ticked; otherwise the toast of the first one that is not (an agreement
  // whose toggle is missing counts as not ticked).
  bool CheckAgreements();
  // Handlers of the sign-in handler's events, subscribed while the page is enabled.
  void OnAuthenticated();
  void OnAuthentionFailed();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Login(LoginHandler::LoginType type);
  void LoadNextScene();
  int authenticatedToken_ = 0, failedToken_ = 0;
};
