/*
 * Turns button presses into LoginHandler calls and learns the outcome from that class's static
 * events, not from a return value. A press goes through CheckAgreements to LoginHandler::Login,
 * and the resulting event leads to LoadNextScene. The events reach the page only while it is
 * enabled. For a guest the event is raised inside Login, so the scene load is requested before
 * Guest returns.
 */
#include "services/signin/login_scene_calls.h"

#include "engine/scene/scene_manager.h"
#include "sdk/device/device.h"
#include "services/hub/plugin_manager.h"
#include "services/signin/login_handler.h"
#include "services/signin/sign_in_support.h"

REGISTER_COMPONENT(LoginSceneCalls);

namespace {

bool Ticked(const engine::Ref<engine::Toggle>& t) { return t.get() && t->isOn(); }

void Open(const std::string& url, const char* what) {
  if (url.empty()) {
    engine::Log::Error(std::string("no ") + what + " address set; nothing opened");
    return;
  }
  sdk::device::Get().OpenURL(url);
}

}  // namespace

void LoginSceneCalls::Reflect(engine::Reflector& r) {
  r.f("Loading", Loading);
  r.f("privacyPolicyCheckbox", privacyPolicyCheckbox);
  r.f("userAgreementCheckbox", userAgreementCheckbox);
  r.f("LanguageSelection", LanguageSelection);
  r.f("PrivacyPolicyURL", PrivacyPolicyURL);
  r.f("UserAgreementURL", UserAgreementURL);
  r.f("NextScene", NextScene);
  r.m("Guest", &LoginSceneCalls::Guest);
  r.m("Facebook", &LoginSceneCalls::Facebook);
  r.m("Twitter", &LoginSceneCalls::Twitter);
  r.m("PrivacyPolicy", &LoginSceneCalls::PrivacyPolicy);
  r.m("UserAgreements", &LoginSceneCalls::UserAgreements);
  r.m("OnLanguageSelectionClick", &LoginSceneCalls::OnLanguageSelectionClick);
  r.m("CheckAgreements", &LoginSceneCalls::CheckAgreements);
  r.m("OnAuthenticated", &LoginSceneCalls::OnAuthenticated);
  r.m("OnAuthentionFailed", &LoginSceneCalls::OnAuthentionFailed);
}

void LoginSceneCalls::OnEnable() {
  // The callbacks hold a reference instead of the bare pointer, so an event raised after the page
  // is destroyed does nothing.
  engine::Ref<LoginSceneCalls> self(this);
  authenticatedToken_ = LoginHandler::Authenticated.Subscribe([self] {
    if (LoginSceneCalls* page = self.get()) page->OnAuthenticated();
  });
  failedToken_ = LoginHandler::AuthenticateFailed.Subscribe([self] {
    if (LoginSceneCalls* page = self.get()) page->OnAuthentionFailed();
  });
}

void LoginSceneCalls::OnDisable() {
  LoginHandler::Authenticated.Unsubscribe(authenticatedToken_);
  LoginHandler::AuthenticateFailed.Unsubscribe(failedToken_);
}

bool LoginSceneCalls::CheckAgreements() {
  // The order decides which toast appears: with both boxes unticked only the privacy one shows,
  // and the agreement toast follows on a later press once the first box is ticked.
  if (!Ticked(privacyPolicyCheckbox)) {
    signin::ShowToast("Please Agree Privacy Policy");
    return false;
  }
  if (!Ticked(userAgreementCheckbox)) {
    signin::ShowToast("Please Agree User Agreement");
    return false;
  }
  return true;
}

void LoginSceneCalls::Login(LoginHandler::LoginType type) {
  // Stands before the handler lookup, so no sign-in of any type starts without both agreements.
  if (!CheckAgreements()) return;
  if (LoginHandler* login = LoginHandler::Instance.get()) {
    login->Login(type);
  } else {
    engine::Log::Error("login page: no sign-in handler in the scene");
  }
}

void LoginSceneCalls::Guest() { Login(LoginHandler::LoginType::GUEST); }
void LoginSceneCalls::Facebook() { Login(LoginHandler::LoginType::FACEBOOK); }
void LoginSceneCalls::Twitter() { Login(LoginHandler::LoginType::TWITTER); }

void LoginSceneCalls::OnAuthenticated() {
  // The overlay is optional. It is switched on before the load is requested, so that it covers the
  // scene change.
  if (engine::GameObject* overlay = Loading.get()) overlay->SetActive(true);
  LoadNextScene();
}

// Runs for a failure reported by the social handler. A press while offline does not come here:
// LoginHandler shows its own toast and raises no event.
void LoginSceneCalls::OnAuthentionFailed() {
  signin::ShowToast("Authentication Failed");
  LoadNextScene();
}

void LoginSceneCalls::LoadNextScene() {
  // Works on a copy, so the hub's answer never overwrites the page's own setting. With "Shop" set
  // here the hub is not asked; with an empty name and "Menu" in the hub, "Menu" is loaded.
  std::string next = NextScene;
  if (next.empty()) {
    if (PluginManager* hub = PluginManager::Instance.get()) next = hub->NextScene;
  }
  if (next.empty()) {
    engine::Log::Error("login page: no next scene named; staying on the page");
    return;
  }
  engine::SceneManager::LoadScene(next);
}

void LoginSceneCalls::PrivacyPolicy() { Open(PrivacyPolicyURL, "privacy-policy"); }
void LoginSceneCalls::UserAgreements() { Open(UserAgreementURL, "user-agreement"); }

void LoginSceneCalls::OnLanguageSelectionClick() {
  // The leading :: is needed because the member of the same name hides the class.
  if (::LanguageSelection* page = LanguageSelection.get()) {
    page->gameObject().SetActive(true);
  } else {
    engine::Log::Error("login page: no language page set");
  }
}
