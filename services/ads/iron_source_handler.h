// The ad network wrapper: interstitials, rewarded videos and the banner. For now it reports the
// banner calls of the game core to the trace; the ad network's behaviour comes with the ads.
#pragma once

#include "engine/core/engine.h"
#include "sdk/ads/ads.h"

class IronSourceHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<IronSourceHandler> Instance;  // set at creation

  // Shows (isShow true) or hides the banner; `position` places a banner loaded by this call.
  void ShowBanner(bool isShow, sdk::ads::BannerPosition position);

  void Awake() override;
};
