// The social-follow buttons: like the publisher's Facebook page, subscribe to the maker's video
// channel, follow the publisher on Twitter and the maker on Instagram. Each opens its page in the
// browser and remembers in the preference store that it was used ("True" under its key); a used
// button stays greyed out across runs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"

class SocialButtonEvents : public engine::Behaviour {
 public:
  // The preference key of each button, by index: like, subscribe, follow, photo follow.
  static constexpr std::array<const char*, 4> socialButtonStatus = {"liked", "subscribed",
                                                                    "followed", "instafollowed"};

  static inline engine::Ref<SocialButtonEvents> Instance;  // set at creation

  // Scene values: the buttons by the same index (at most one per key), and the pages they open.
  std::vector<engine::Ref<engine::GameObject>> socialButtons;
  std::string likePageURL;
  std::string subscribePageURL;
  std::string followPageURL;
  std::string instaFollowPageURL;

  void LikeGame();
  void Subscribe();
  void Follow();
  void InstaFollow();
  // Stores "True" or "False" under `key`, then refreshes the buttons.
  void SetStatus(const std::string& key, bool status);
  // A used button (its key reads as true) is made non-interactable with its first child hidden;
  // any other button is shown.
  void RefreshButtons();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

 private:
  void Visit(const std::string& url, const char* key);
  // The short wait after a visit (no reward follows it).
  engine::Routine AfterVisit();
};
