// The ad-mediation SDK as the services layer sees it: start with an app key and ad units,
// rewarded videos (loaded by the SDK itself), interstitials, a banner, and events about them.
// Events arrive on the SDK's worker thread unless the settings say otherwise.
#pragma once

#include <string>
#include <vector>

namespace sdk::ads {

enum class AdUnit { RewardedVideo, Interstitial, Banner };
enum class BannerSize { Standard };
enum class BannerPosition { Top, Bottom };

// The reward of a rewarded video, as configured for its placement.
struct Placement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

// Receives the SDK's events. Every handler is optional. A listener must stay alive until it is
// cleared (`AdMediation::ClearListener`), because events may still be under way.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnRewardedVideoOpened() {}
  virtual void OnRewardedVideoClosed() {}
  virtual void OnRewardedVideoAvailabilityChanged(bool available) {}
  virtual void OnRewardedVideoStarted() {}
  virtual void OnRewardedVideoEnded() {}
  virtual void OnRewardedVideoRewarded(const Placement& placement) {}
  virtual void OnRewardedVideoShowFailed(const std::string& error) {}
  virtual void OnInterstitialReady() {}
  virtual void OnInterstitialLoadFailed(const std::string& error) {}
  virtual void OnInterstitialShowSucceeded() {}
  virtual void OnInterstitialShowFailed(const std::string& error) {}
  virtual void OnInterstitialClicked() {}
  virtual void OnInterstitialOpened() {}
  virtual void OnInterstitialClosed() {}
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;
  virtual void SetListener(AdListener* listener) = 0;
  // Clears the listener if it is still `listener`.
  virtual void ClearListener(AdListener* listener) = 0;

  virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
  virtual void ValidateIntegration() = 0;
  virtual void OnApplicationPause(bool paused) = 0;

  virtual bool IsRewardedVideoAvailable() = 0;
  // `placement` names the reason for the video (traced); empty: the default placement.
  virtual void ShowRewardedVideo(const std::string& placement = "") = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void ShowInterstitial() = 0;

  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
};

class SimulatedAds;

// The implementation in use: the simulated one unless another was installed.
AdMediation& Get();
SimulatedAds& Simulated();
// Installs another implementation (not owned); nullptr restores the simulated one.
void Install(AdMediation* impl);

}  // namespace sdk::ads
