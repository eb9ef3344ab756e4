/*
 * Keeps a row of social buttons in step with flags in the preference store. Each button method
 * calls Visit, which opens the page, stores the flag through SetStatus and so refreshes the row;
 * Awake refreshes it once from flags stored earlier. One index ties a button to its key, so
 * socialButtons must follow the order of socialButtonStatus.
 */
#include "services/prompts/social_button_events.h"

#include <algorithm>
#include <cctype>

#include "engine/storage/prefs.h"
#include "engine/ui/selectable.h"
#include "sdk/device/device.h"

REGISTER_COMPONENT(SocialButtonEvents);

namespace {

// The platform's boolean parse: "true" in any letter case, white space around it allowed.
// Anything that is not a boolean reads as not used.
bool ReadsAsTrue(std::string text) {
  const size_t b = text.find_first_not_of(" \t\r\n");
  const size_t e = text.find_last_not_of(" \t\r\n");
  // Empty or blank text ends here; substr would throw on a start of npos.
  if (b == std::string::npos) return false;
  text = text.substr(b, e - b + 1);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text == "true";
}

}  // namespace

void SocialButtonEvents::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("socialButtons", socialButtons);
  r.f("likePageURL", likePageURL);
  r.f("subscribePageURL", subscribePageURL);
  r.f("followPageURL", followPageURL);
  r.f("instaFollowPageURL", instaFollowPageURL);
  r.m("LikeGame", &SocialButtonEvents::LikeGame);
  r.m("Subscribe", &SocialButtonEvents::Subscribe);
  r.m("Follow", &SocialButtonEvents::Follow);
  r.m("InstaFollow", &SocialButtonEvents::InstaFollow);
  r.m("RefreshButtons", &SocialButtonEvents::RefreshButtons);
  r.m("AfterVisit", &SocialButtonEvents::AfterVisit);
}

void SocialButtonEvents::Awake() {
  Instance.Reset(this);
  if (socialButtons.size() > socialButtonStatus.size()) {
    engine::Log::Error(engine::Describe(this) + ": " + std::to_string(socialButtons.size()) +
                       " social buttons for " + std::to_string(socialButtonStatus.size()) +
                       " keys; the buttons past the keys are left as they are");
  }
  RefreshButtons();
}

void SocialButtonEvents::RefreshButtons() {
  // The shorter list sets the limit: three buttons use the first three keys, and a fifth button is
  // never touched.
  const size_t count = std::min(socialButtons.size(), socialButtonStatus.size());
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* object = socialButtons[i].get();
    if (!object) continue;
    const char* key = socialButtonStatus[i];
    // A key that was never stored counts as not used, so a first run shows the buttons.
    if (engine::Prefs::HasKey(key) && ReadsAsTrue(engine::Prefs::GetString(key))) {
      if (auto* button = object->GetComponent<engine::Button>()) button->SetInteractable(false);
      if (object->transform().childCount() > 0) {
        object->transform().GetChild(0)->gameObject().SetActive(false);
      }
    } else {
      object->SetActive(true);
    }
  }
}

// These fixed indices must match the buttons' places in the scene list: LikeGame stores "liked",
// and the refresh then greys socialButtons[0].
void SocialButtonEvents::LikeGame() { Visit(likePageURL, socialButtonStatus[0]); }
void SocialButtonEvents::Subscribe() { Visit(subscribePageURL, socialButtonStatus[1]); }
void SocialButtonEvents::Follow() { Visit(followPageURL, socialButtonStatus[2]); }
void SocialButtonEvents::InstaFollow() { Visit(instaFollowPageURL, socialButtonStatus[3]); }

// The button counts as used once the page was asked for; whether it really opened is not checked.
void SocialButtonEvents::Visit(const std::string& url, const char* key) {
  sdk::device::Get().OpenURL(url);
  SetStatus(key, true);
  StartRoutine(AfterVisit());
}

engine::Routine SocialButtonEvents::AfterVisit() { co_await engine::WaitSeconds{1.0f}; }

void SocialButtonEvents::SetStatus(const std::string& key, bool status) {
  // Must be stored before the refresh, which reads the store again. "True" is lower-cased by
  // ReadsAsTrue, so it matches.
  engine::Prefs::SetString(key, status ? "True" : "False");
  RefreshButtons();
}
