// The hub's ad and prompt operations that the game calls. For now each reports the call to the
// trace; the ad mediation comes with the ads.
#include "services/hub/plugin_manager.h"

void PluginManager::RequestRewardedVideoAd() {
  engine::Trace::Emit("ad", {{"op", "request"}, {"format", "rewarded"}});
}

void PluginManager::RequestInterstitial() {
  engine::Trace::Emit("ad", {{"op", "request"}, {"format", "interstitial"}});
}

void PluginManager::ShowRewardedVideoAd(RewardType_Pelmora placement) {
  engine::Trace::Emit(
      "ad", {{"op", "show"}, {"format", "rewarded"}, {"placement", RewardTypeName(placement)}});
}

void PluginManager::ShowLevelCompletedInterstitialAd() {
  engine::Trace::Emit("ad", {{"op", "show"}, {"format", "interstitial"}, {"placement", "LC_page"}});
}

void PluginManager::ShowLevelFailedInterstitialAd() {
  engine::Trace::Emit("ad", {{"op", "show"}, {"format", "interstitial"}, {"placement", "LF_page"}});
}

void PluginManager::ShowSharePopUp(int levelNumber) {
  engine::Trace::Emit("analytics", {{"kind", "prompt"}, {"name", "share"}, {"level", levelNumber}});
}
