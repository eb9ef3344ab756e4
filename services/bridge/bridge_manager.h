// The services' hook object towards the game: pays a finished rewarded video into the game on
// the main thread (through the hooks of game_link.h), words the toasts of rewards, and offers a
// few hooks that this game leaves empty.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "services/ads/reward_type.h"
#include "services/signin/facebook_handler.h"

class BridgeManager_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<BridgeManager_Pelmora> Instance;  // set at creation

  // Raised on the main thread after every paid-out rewarded video, with its placement (the
  // menus credit their video unlocks from it). Pages subscribe while they are enabled.
  static inline engine::Event<RewardType_Pelmora> RewardedVideoWatched{"RewardedVideoWatched"};

  // Main thread: time runs again, the next video is requested, and the placement is paid.
  void MainThreadOnRewardedFinished();
  // A video closed without its reward: only the next video is requested.
  void OnRewardVideoMiddleClosed();

  // Sets the text of the hub's toast panel (its first text widget) for a message.
  void ToastContent(const std::string& msg);
  // The toast text of a message: a reward message ("250 Coins Added Successfully", ...) becomes
  // its amount and the translated phrase; any other message stays as it is.
  static std::string ToastText(const std::string& msg);

  // Hooks that do nothing in this game.
  void OnNoRewardedVideoAdsFound();
  void OnSignInEvent(bool isSignIn);
  void ShowExitPage();
  void OnFacebookShare(FacebookHandler_Pelmora::SignIn signIn);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
};
