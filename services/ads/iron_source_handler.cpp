/*
 * Connects the ad-mediation SDK to the hub. Start registers the handler as the SDK's listener and
 * then starts the SDK. After that, the two request routines record in the hub an ad the SDK
 * already holds, or set a search for one going. An interstitial's outcome comes back as an event,
 * which posts a static function to MainThread; that function updates the hub's LoadedAd and moves
 * the flow on. Rewarded videos have no load event here, so their routine checks once and fails
 * over.
 */
#include "services/ads/iron_source_handler.h"

#include "engine/scene/scene_manager.h"
#include "services/ads/ad_walk.h"
#include "services/hub/main_thread.h"
#include "services/hub/plugin_manager.h"
#include "services/promo/menu_ad_handler.h"

REGISTER_COMPONENT(IronSourceHandler);

namespace Log = engine::Log;

namespace {

constexpr int kStartScene = 0;   // its interstitial events hand over to the next scene
constexpr int kMenuAdScene = 1;  // its closed interstitials post a call of their own

int ActiveBuildIndex() { return engine::SceneManager::GetActiveScene().buildIndex; }

// The hub that the main-thread halves of the events act on; without one they log and stop.
PluginManager* Hub(const char* event) {
  PluginManager* hub = PluginManager::Instance.get();
  if (!hub) Log::Warning(std::string("IronSourceHandler: no PluginManager for the ") + event);
  return hub;
}

}  // namespace

void IronSourceHandler::Awake() { Instance.Reset(this); }

void IronSourceHandler::Start() {
  // The listener goes in before Initialize, so an event raised while the SDK starts already finds
  // this handler.
  sdk::ads::Get().SetListener(this);
  listening_ = true;
  Initialize();
}

void IronSourceHandler::OnDestroy() {
  // The flag is set only by Start, so an object destroyed before it started leaves the SDK's
  // listener alone.
  if (listening_) sdk::ads::Get().ClearListener(this);
  listening_ = false;
}

void IronSourceHandler::OnApplicationPause(bool paused) {
  sdk::ads::Get().OnApplicationPause(paused);
}

void IronSourceHandler::Initialize() {
  using sdk::ads::AdUnit;
  sdk::ads::AdMediation& ads = sdk::ads::Get();
  ads.Init(App_ID.value, {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
  ads.ValidateIntegration();
  isInitialized = true;
}

bool IronSourceHandler::IsInterstitialLoaded() { return sdk::ads::Get().IsInterstitialReady(); }
void IronSourceHandler::ShowInterstitial() { sdk::ads::Get().ShowInterstitial(); }
bool IronSourceHandler::IsRewardedVideoAvailable() {
  return sdk::ads::Get().IsRewardedVideoAvailable();
}
void IronSourceHandler::ShowRewardedVideo(const std::string& placement) {
  sdk::ads::Get().ShowRewardedVideo(placement);
}
void IronSourceHandler::OnAdCloseMainThread() {
  // The menu-ad scene goes on once the interstitial it showed has closed.
  if (MenuAdHandler_Pelmora* scene = MenuAdHandler_Pelmora::Instance.get()) {
    scene->OnInterstitialClosed();
  }
}

engine::Routine IronSourceHandler::RequestInterstitial() {
  co_await engine::NextFrame{};
  PluginManager* hub = PluginManager::Instance.get();
  if (!hub || !hub->isInternetAvailable) co_return;  // offline: the request stays pending
  sdk::ads::AdMediation& ads = sdk::ads::Get();
  if (ads.IsInterstitialReady()) {
    hub->LoadedAd = ADS::IRONSOURCE;
    Log::Diagnostic("Ironsource interstial loaded");
  } else {
    ads.LoadInterstitial();  // answered by the ready or the load-failed event
  }
}

engine::Routine IronSourceHandler::RequestRewardedVideo() {
  co_await engine::NextFrame{};
  PluginManager* hub = PluginManager::Instance.get();
  if (!hub) co_return;
  if (sdk::ads::Get().IsRewardedVideoAvailable()) {
    Log::Diagnostic("Ironsource Rewarded Ad Loaded");
    hub->LoadedRewardedAd = ADS::IRONSOURCE;
    co_return;
  }
  // None yet: the SDK loads rewarded videos by itself, so look again at the next entry.
  hub->LoadedRewardedAd = ADS::NEWREQUEST;
  // FailOver changes the hub's own walk fields and wraps at the end: in a NORMAL list of 3
  // entries, index 1 leads to 2 and index 2 leads back to 0.
  hub->RequestRewardedVideoAd(hub->RewardedWalk().FailOver());
}

void IronSourceHandler::ShowBanner(bool isShow, sdk::ads::BannerPosition position) {
  sdk::ads::AdMediation& ads = sdk::ads::Get();
  if (isShow) {
    // The position counts only for the show that loads the banner; later shows bring back that
    // banner and ignore the argument. A hide before the first load does nothing.
    if (isRequested) {
      ads.DisplayBanner();
    } else {
      ads.LoadBanner(sdk::ads::BannerSize::Standard, position);
      isRequested = true;
    }
  } else if (isRequested) {
    ads.HideBanner();
  }
}

// ---- events ----

void IronSourceHandler::OnRewardedVideoRewarded(const sdk::ads::Placement&) {
  isRewardAvailable.store(true);
}

void IronSourceHandler::OnRewardedVideoClosed() {
  // A reward that came after the close of its own video stays marked and pays at the next close.
  if (isRewardAvailable.exchange(false)) {
    PluginManager::OnRewardedVideoFinished();
  } else {
    PluginManager::OnRewardVideoMiddleClosed();
  }
}

void IronSourceHandler::OnInterstitialReady() {
  MainThread::Call(&IronSourceHandler::InterstitialReadyOnMainThread);
}
void IronSourceHandler::OnInterstitialLoadFailed(const std::string&) {
  MainThread::Call(&IronSourceHandler::InterstitialLoadFailedOnMainThread);
}
void IronSourceHandler::OnInterstitialClosed() {
  MainThread::Call(&IronSourceHandler::InterstitialClosedOnMainThread);
}

void IronSourceHandler::InterstitialReadyOnMainThread() {
  Log::Diagnostic("IronSource Request Loaded");
  PluginManager* hub = Hub("interstitial ready event");
  if (!hub) return;
  hub->LoadedAd = ADS::IRONSOURCE;
  // In the start scene the outcome of the load is what moves the game on, so LoadedAd is set
  // before the scene change is asked for.
  if (ActiveBuildIndex() == kStartScene) hub->LoadNextScene();
}

void IronSourceHandler::InterstitialLoadFailedOnMainThread() {
  PluginManager* hub = Hub("interstitial load-failed event");
  if (!hub) return;
  // The start scene does not walk the list: a failed load records NONE and goes straight on, so
  // the player is not held there by further attempts.
  if (ActiveBuildIndex() == kStartScene) {
    hub->LoadedAd = ADS::NONE;
    hub->LoadNextScene();
    return;
  }
  Log::Diagnostic("IronSource Request Failed");
  hub->LoadedAd = ADS::NEWREQUEST;
  hub->RequestInterstitial(hub->InterstitialWalk().FailOver());
}

void IronSourceHandler::InterstitialClosedOnMainThread() {
  if (ActiveBuildIndex() == kMenuAdScene) {
    // The call runs at a later point of the queue, when the handler may be gone, so Instance is
    // looked up again there instead of being captured.
    MainThread::Call([] {
      if (IronSourceHandler* handler = Instance.get()) handler->OnAdCloseMainThread();
    });
  }
  // Whatever the scene, a closed interstitial leads to a request for the next one.
  if (PluginManager* hub = Hub("interstitial closed event")) hub->RequestInterstitial();
}

void IronSourceHandler::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("App_ID", App_ID);
  r.m("Initialize", &IronSourceHandler::Initialize);
  r.m("ShowInterstitial", &IronSourceHandler::ShowInterstitial);
  r.m("OnAdCloseMainThread", &IronSourceHandler::OnAdCloseMainThread);
}
