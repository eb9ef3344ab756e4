// The start-up hub of the services layer: lives in the start scene and survives scene loads.
// For now it carries the ad and prompt operations that the game core calls, each reporting the
// call to the trace; the hub's own behaviour comes with the services.
#pragma once

#include "engine/core/engine.h"
#include "services/ads/reward_type.h"

class PluginManager : public engine::Behaviour {
 public:
  static inline engine::Ref<PluginManager> Instance;  // set at creation

  // Prepares a rewarded video.
  void RequestRewardedVideoAd();
  // Prepares an interstitial.
  void RequestInterstitial();
  // Shows the rewarded video in hand for a placement.
  void ShowRewardedVideoAd(RewardType_Pelmora placement);
  // Shows an interstitial after a level is completed.
  void ShowLevelCompletedInterstitialAd();
  // Shows an interstitial before a failed level is played again.
  void ShowLevelFailedInterstitialAd();
  // Offers the share pop-up after the level `levelNumber`.
  void ShowSharePopUp(int levelNumber);

  void Awake() override;
};
