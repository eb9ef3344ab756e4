// The start-up hub of the services layer. It lives on the start scene's object "PluginManager"
// (the native plug-in answers to that object by name) and survives every scene load. When it
// starts it probes the network once, asks the time service for the server time, has the services
// save loaded and, when online, the remote configuration; then it checks the app version against
// the configuration (an update dialog when they differ) and hands over to the scene `NextScene`.
// For the rest of the run it is the way in to toasts, store links, ads and page events.
//
// A later scene may carry its own "PluginManager" object so that it can be played on its own; a
// hub created while another one lives switches that object off and removes it at once, so the
// first hub and the services beside it stay the ones in use and the start-up runs once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "services/ads/ad_walk.h"
#include "services/ads/reward_type.h"
#include "services/analytics/analytics_handler.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/config/ads.h"
#include "services/hub/date_time.h"
#include "services/signin/login_handler.h"

class PluginManager : public engine::Behaviour {
 public:
  static inline engine::Ref<PluginManager> Instance;  // set at creation

  // ---- scene values ----
  std::string BaseDataURL;    // address of the remote configuration
  std::string CommonDataURL;  // not read
  bool isPotraitGame = true;  // portrait or landscape links
  std::string NextScene;      // the scene loaded at hand-over; empty: no hand-over
  engine::Ref<engine::GameObject> toastPopUp;  // the in-game toast panel; none: native toasts

  // ---- state ----
  std::shared_ptr<engine::Texture2D> gameExitTexture;  // the exit page's image, when loaded
  bool isInternetAvailable = false;  // the probe's answer; false until it answers
  DateTime currentDateTime;          // server (or local) time when it was received

  // ---- ad state (the ad operations below move it; it lasts for the whole run) ----
  ADS LoadedAd = ADS::NONE;                          // interstitial
  int RequestInterstitialIndex = 0;                  // list index of the current attempt
  int BackupRotationalInterstitialAdsCountInGame = 0;  // its attempt number, from 1
  static inline int RotationInterstitialAdsPreference = -1;  // rotation position in the list
  static inline int LevelFailCount = 0;  // level-failed interstitial requests in this process
  ADS LoadedRewardedAd = ADS::NONE;                  // rewarded video
  int RewardedVideoAdIndex = 0;                      // list index of the current attempt
  int BackupRotationalRewardedAdsCountInGame = 0;    // its attempt number, from 1
  static inline int RotationRewardedAdsPreference = -1;  // rotation position in the list
  RewardType_Pelmora RewardPlacement = RewardType_Pelmora::Revive;  // of the video last shown

  // ---- clock ----
  // The received time plus the real seconds since the app started.
  DateTime CurrentDateTime() const;
  // "day-month-year#hour:minute:second" (decimal integers); nullopt when the text has fewer
  // parts, a part that is no integer, or an impossible date or time.
  static std::optional<DateTime> StringToDateTime(const std::string& text);
  // The server-time request; the local time when offline or on any failure.
  engine::Routine HitServer();

  // ---- start-up ----
  // Starts the configuration load on this object (the holder's routine).
  void RequestingServerData();
  void OnServerDataLoaded();
  // The version check: the update dialog when online with a configuration and the native
  // bridge, and a configured version that is not empty and differs from the app's; otherwise
  // the hand-over at once.
  void CheckGameUpdatedVersion();
  void StartupInitializeTasks();
  void ContinueToGame();
  void OnUpdateVersionCancel();
  void OnPelmoraAdLoaded();
  // The video ad's step has finished (downloaded, not due, or offline): its display may play.
  void OnGifAdLoaded();
  // The hand-over: starts the social-network SDK when the device reports a network, then loads
  // `NextScene`. May run more than once; each call loads the scene again.
  void LoadNextScene();
  void OnDataLoaded();
  // Downloads the exit page's image into `gameExitTexture`.
  engine::Routine loadExitGameTexture();

  // ---- toasts and store links ----
  // Shows an already translated message: in the toast panel, else as a native toast.
  void ShowToast(const std::string& message);
  // ShowToast after `delay` seconds of game time, if the hub still exists.
  engine::Routine ShowDelayToast(float delay, std::string message);
  void RateUS();
  void MoreGames();
  bool IsRated() const;

  // ---- native dialogs, sharing, the spinner and the exit page (each needs the piece it
  // ---- goes through: the bridge, the configuration holder; without it, nothing happens)
  // Shares to one app, or through the system share sheet (COMMON).
  void NativeShare(::NativeShare target);
  // The native share dialog with the configured message; the level overload only after the
  // configured levels (the level-complete screen calls it).
  void ShowSharePopUp();
  void ShowSharePopUp(int levelNumber);
  // The native rate dialog; the level overload only while enabled, after the configured
  // levels, and while the services record says the game is not rated.
  void ShowRatePopUp();
  void ShowRatePopUp(int levelNumber);
  void ShowLoading();
  void DismissLoading();
  // The exit page of the services-to-game bridge (the back key's choice 2).
  void ExitPage();

  // ---- page events: forwarded to the analytics facade when it exists ----
  void SetReachedPage(const std::string& name);
  void SetReachedPage(AnalyticsHandler_Pelmora::Page page);
  void SetReachedPage(AnalyticsHandler_Pelmora::Page page, int level);
  void SetReachedPage(const std::string& name, int level);

  // Writes reference configuration records to the log as JSON (a developer's aid).
  void CreateDefaultServerJSON();

  // ---- interstitials (none of these tells the caller whether an ad was shown) ----
  // Prepares an interstitial the way the configured showing type walks the network list.
  void RequestInterstitial();
  // The request from list index `index` (also the rotation step's and the fail-over's).
  void RequestInterstitial(int index);
  void RequestRotationInterstitialAd();
  // Shows the interstitial in hand, if any.
  void ShowInterstialAd();
  // Each sends its page event at once and shows the interstitial in hand after its configured
  // delay of game time, on this persistent object (the caller may reload its scene at once).
  void ShowLevelCompletedInterstitialAd();
  void ShowPauseToHomeInterstitalAd();
  // After every failure, or with `isalterAds` after every other one (counted in LevelFailCount).
  void ShowLevelFailedInterstitialAd();
  // Dismisses the native loading spinner, when the bridge is there.
  void OnNoAdsFound();
  void OnAdmobInitialized();

  // ---- rewarded videos ----
  // Prepares a rewarded video the way the configured showing type walks the network list.
  void RequestRewardedVideoAd();
  void RequestRewardedVideoAd(int index);
  void RequestRotationRewardedAd();
  // Shows the video in hand for `placement`; a toast when offline or when none is in hand.
  // A video that closes after its reward pays the placement later, on the main thread.
  void ShowRewardedVideoAd(RewardType_Pelmora placement);
  // The SDK's close of a rewarded video, with and without its reward (any thread): both post
  // their work to the main thread.
  static void OnRewardedVideoFinished();
  static void OnRewardVideoMiddleClosed();

  // The walk of each ad kind over its configured list, on this hub's fields.
  AdWalk InterstitialWalk();
  AdWalk RewardedWalk();

  // The ad fields, for the runner's state line.
  nlohmann::json AdState() const;

  // ---- sign-in (plugin_manager_signin.cpp); each needs the game-services handler ----
  void Login(LoginHandler::LoginType loginType);  // on LoginHandler.Instance
  void ShowAcheivments();
  void ShowLeaderboard();
  void UnlockAchievment(const std::string& id);
  void PushScoreToLeaderboard(const std::string& id, int64_t score);
  void GoogleSignIn();  // signs out when signed in, else signs in
  void GoogleSignInOnStart();
  // The game-services sign-in state, passed on to the services-to-game bridge.
  void OnSignIn(bool isSignIn);
  void OnSignOut(bool isSignIn);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;

 private:
  void ReflectSignIn(engine::Reflector& r);
  void OnProbeAnswered(bool online);
  // The ad operations callable by name.
  void ReflectAds(engine::Reflector& r);
  engine::Routine ShowInterstitialAfter(float delay);
  // The dialog and sharing operations callable by name.
  void ReflectPrompts(engine::Reflector& r);
  void ShowUpdateDialog();
};
