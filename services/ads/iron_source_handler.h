// The wrapper of the ad-mediation SDK: starts the SDK, owns the banner, asks for interstitials,
// looks for rewarded videos, and turns the SDK's events into the hub's ad states, its fail-overs
// and the reward payout.
//
// The SDK's events may arrive on its own thread. There the handlers only mark the reward
// (`isRewardAvailable`, read and cleared atomically) and post the rest of the work to
// `MainThread`: the ad states, the next request, and the start scene's hand-over all happen at
// the next drain of the queue, on the main thread.
#pragma once

#include <atomic>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/secret_text.h"
#include "sdk/ads/ads.h"

class IronSourceHandler : public engine::Behaviour, public sdk::ads::AdListener {
 public:
  static inline engine::Ref<IronSourceHandler> Instance;  // set at creation

  engine::SecretText App_ID;   // scene value: the app key given to the SDK (never logged or shown)
  bool isInitialized = false;  // the SDK has been started
  bool isRequested = false;    // a banner has been loaded; later shows only display it
  // The reward event has come for the rewarded video being shown (set on the SDK's thread).
  std::atomic<bool> isRewardAvailable{false};

  // Starts the SDK with the three ad units and checks its integration.
  void Initialize();
  bool IsInterstitialLoaded();
  void ShowInterstitial();
  // Waits a frame, then takes an interstitial the SDK has ready or asks it to load one.
  // The hub runs it on its own object.
  engine::Routine RequestInterstitial();
  bool IsRewardedVideoAvailable();
  // Shows the SDK's rewarded video; `placement` names it in the SDK's reports.
  void ShowRewardedVideo(const std::string& placement = "");
  // Waits a frame, then takes a rewarded video the SDK has, or moves on along the list.
  // The hub runs it on its own object.
  engine::Routine RequestRewardedVideo();
  // Shows (isShow true) or hides the banner; `position` places a banner loaded by this call.
  void ShowBanner(bool isShow, sdk::ads::BannerPosition position);
  // Posted when an interstitial closes in the menu-ad scene: that scene goes on.
  void OnAdCloseMainThread();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // ---- the SDK's events (any thread) ----
  void OnRewardedVideoRewarded(const sdk::ads::Placement& placement) override;
  void OnRewardedVideoClosed() override;
  void OnInterstitialReady() override;
  void OnInterstitialLoadFailed(const std::string& error) override;
  void OnInterstitialClosed() override;

 private:
  // The main-thread halves of the interstitial events.
  static void InterstitialReadyOnMainThread();
  static void InterstitialLoadFailedOnMainThread();
  static void InterstitialClosedOnMainThread();
  bool listening_ = false;
};
