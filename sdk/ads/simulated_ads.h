// The stand-in for the ad-mediation SDK, driven by the `ads` settings (sdk/README.md).
//
// Rewarded videos load by themselves after Init and after each show; interstitials load when
// asked. Each load answers after `latency` with fill or no fill as planned; a show answers after
// `latency` with the whole sequence of its events in one frame, reward and close in the planned
// order ("manual": only opened and started; steps fire the rest).
#pragma once

#include <mutex>
#include <string>

#include "sdk/ads/ads.h"
#include "sdk/common/settings.h"

namespace sdk::ads {

struct AdSettings {
  Timing timing{0.5, Thread::Worker};
  Plan rewardedFill{json(true)};
  Plan interstitialFill{json(true)};
  std::string order = "reward_then_close";  // close_then_reward, close_no_reward, manual
  std::string network = "IRONSOURCE";
  Placement placement{"DefaultRewardedVideo", "Reward", 1};

  // Reads the `ads` object over the defaults.
  static AdSettings FromJson(const json& j, const std::string& path = "sdk.ads");
};

class SimulatedAds final : public AdMediation {
 public:
  void Configure(const AdSettings& s);
  void Configure(const json& j) { Configure(AdSettings::FromJson(j)); }
  // A step's event, e.g. {"event": "rewarded_closed"} (sdk/README.md lists them). Delivered at
  // the next frame on the configured thread. False (and an error line) if it cannot be read.
  bool Fire(const json& event);
  void Reset();

  bool initialized() const { return initialized_; }
  bool bannerVisible() const { return bannerVisible_; }

  void SetListener(AdListener* listener) override;
  void ClearListener(AdListener* listener) override;
  void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
  void ValidateIntegration() override;
  void OnApplicationPause(bool paused) override;
  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo(const std::string& placement = "") override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() override;
  void ShowInterstitial() override;
  void LoadBanner(BannerSize size, BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;

 private:
  enum class Event {
    RewardedOpened,
    RewardedClosed,
    RewardedAvailability,
    RewardedStarted,
    RewardedEnded,
    RewardedReward,
    RewardedShowFailed,
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialOpened,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClicked,
    InterstitialClosed,
  };
  struct Pending {
    Pending(Event e, bool a = false, std::string t = {})
        : event(e), available(a), text(std::move(t)) {}
    Event event;
    bool available;
    std::string text;  // error, or the placement of a reward
  };
  void Post(const Pending& e);
  void Deliver(const Pending& e);
  void LoadRewarded();
  void Trace(const std::string& op, const char* format, nlohmann::json extra = {});

  std::mutex m_;
  AdSettings settings_;
  AdListener* listener_ = nullptr;
  bool initialized_ = false;
  bool rewardedUnit_ = false;
  bool rewardedAvailable_ = false;
  bool interstitialReady_ = false;
  bool bannerLoaded_ = false;
  bool bannerVisible_ = false;
  std::string showingPlacement_;
};

}  // namespace sdk::ads
