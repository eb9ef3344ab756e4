/*
 * Runs a scene that tries to show one ad and then moves on to the next scene, whether or not an ad
 * appeared. Start goes through LoadMenuAd to LoadAd, which picks the network's interstitial or the
 * downloaded image by the configured source. Where nothing can be shown, control goes on to
 * LoadGameScene; a shown ad holds the scene until Close or OnInterstitialClosed. LoadGameScene is
 * the common exit, and its leaving_ flag lets several of these paths arrive without loading twice.
 * The static isAdLoaded outlives the scene and limits repeat showings.
 */
#include "services/promo/menu_ad_handler.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/core/state_dump.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_manager.h"
#include "services/ads/iron_source_handler.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/bridge/store_link.h"
#include "services/hub/main_thread.h"
#include "services/hub/plugin_manager.h"
#include "services/promo/pelmora_ad_handler.h"
#include "services/promo/promo_common.h"
#include "services/save/game_data_handler.h"

REGISTER_COMPONENT(MenuAdHandler_Pelmora);
REGISTER_STATICS(MenuAdHandler_Pelmora,
                 [](engine::Reflector& r) { r.f("isAdLoaded", MenuAdHandler_Pelmora::isAdLoaded); });

namespace Log = engine::Log;

namespace {

// The process-wide flag goes back to its start when the runtime is reset.
class MenuAdStatics final : public engine::EngineSystem {
 public:
  void OnReset() override { MenuAdHandler_Pelmora::isAdLoaded = false; }
};

void EnsureResetHook() {
  // A local static is initialised once per process, so later Awake calls do not register a second
  // system.
  static bool added = [] {
    engine::Runtime::Get().AddSystem(new MenuAdStatics());
    return true;
  }();
  (void)added;
}

const std::vector<ADS>& MenuAds() {
  // Gives callers a valid empty list to refer to when there is no configuration.
  static const std::vector<ADS> none;
  const ::BaseData* base = promo::Base();
  return base ? base->MenuAds : none;
}

// An interstitial that the hub's show would really put on the screen.
bool InterstitialInHand(const PluginManager& hub) {
  // The scene waits for a close once an interstitial is shown. If the hub's show put nothing on
  // the screen, that close would not come, so every condition is tested beforehand.
  IronSourceHandler* network = IronSourceHandler::Instance.get();
  return hub.LoadedAd == ADS::IRONSOURCE && hub.isInternetAvailable && GameDataHandler::Instance &&
         network && network->IsInterstitialLoaded();
}

}  // namespace

void MenuAdHandler_Pelmora::Reflect(engine::Reflector& r) {
  r.f("PresentAdIndex", PresentAdIndex);
  r.f("NextScene", NextScene);
  r.f("TotalAdsCount", TotalAdsCount);
  r.f("MenuAd", MenuAd);
  r.f("menuAd", menuAd);
  r.m("LoadMenuAd", &MenuAdHandler_Pelmora::LoadMenuAd);
  r.m("GooglePlayGamesMainThread", &MenuAdHandler_Pelmora::GooglePlayGamesMainThread);
  r.m("Close", &MenuAdHandler_Pelmora::Close);
  r.m("OnAdClick", &MenuAdHandler_Pelmora::OnAdClick);
  r.m("ShowInterstitial", &MenuAdHandler_Pelmora::ShowInterstitial);
  r.m("ShowRewardedVideo", &MenuAdHandler_Pelmora::ShowRewardedVideo);
  r.m("RequestInterstitial", &MenuAdHandler_Pelmora::RequestInterstitial);
  r.m("Purchase", &MenuAdHandler_Pelmora::Purchase);
  r.m("Download", &MenuAdHandler_Pelmora::Download);
}

void MenuAdHandler_Pelmora::Awake() {
  EnsureResetHook();
  Instance.Reset(this);
}

void MenuAdHandler_Pelmora::Start() {
  if (promo::NetworkReachable()) {
    LoadMenuAd();
  } else {
    LoadGameScene();
  }
}

void MenuAdHandler_Pelmora::OnApplicationPause(bool paused) {
  if (paused) return;
  // Coming back to the app, for instance from the store page after a tap, counts as closing the
  // image. The scene and panel tests keep a resume at any other moment from triggering a scene
  // change.
  if (engine::SceneManager::GetActiveScene().name == kSceneName && MenuAd && MenuAd->activeSelf()) {
    Close();
  }
}

void MenuAdHandler_Pelmora::LoadMenuAd() {
  const ::CommonData* common = promo::Common();
  const std::vector<ADS>& ads = MenuAds();
  const std::string app = engine::Application::identifier();
  // The list holds application identifiers; an app named in it skips the menu ad.
  const bool excluded = common && std::find(common->MenuAd.excludeMenuAds.begin(),
                                            common->MenuAd.excludeMenuAds.end(),
                                            app) != common->MenuAd.excludeMenuAds.end();
  // There are two ways in. The first needs a configuration, an app that is not excluded and no ad
  // yet in this process. The second needs only ADMOB as the first source and ignores both the
  // exclusion and isAdLoaded. So with PELMORA first, a second visit goes straight on, while with
  // ADMOB first it tries again.
  if ((common && !excluded && !isAdLoaded) || (!ads.empty() && ads.front() == ADS::ADMOB)) {
    TotalAdsCount = static_cast<int>(ads.size());
    LoadAd();
    return;
  }
  ReloadServicesSave();
  LoadGameScene();
}

void MenuAdHandler_Pelmora::LoadAd() {
  const std::vector<ADS>& ads = MenuAds();
  // The index is tested against the public count and against the list as it is now, since either
  // may have changed. An empty list gives a count of 0, so index 0 already fails and the game goes
  // on.
  if (PresentAdIndex < 0 || PresentAdIndex >= TotalAdsCount ||
      PresentAdIndex >= static_cast<int>(ads.size())) {
    Log::Info("menu ad: no ad source at index " + std::to_string(PresentAdIndex) + "; going on");
    LoadGameScene();
    return;
  }
  switch (ads[static_cast<size_t>(PresentAdIndex)]) {
    case ADS::NONE:
      LoadGameScene();
      break;
    case ADS::ADMOB:
      ShowNetworkAd();
      break;
    case ADS::PELMORA:
      StartRoutine(LoadPelmoraAd());
      // Set as soon as the routine is started, whether or not an image turns up, so this source is
      // tried once per process.
      isAdLoaded = true;
      break;
    default:
      Log::Info("menu ad: the configured source is not shown here; going on");
      LoadGameScene();
      break;
  }
}

void MenuAdHandler_Pelmora::ShowNetworkAd() {
  PluginManager* hub = PluginManager::Instance.get();
  // The tests run from cheap to specific, and each failing one leads on to the game, so the player
  // is not left in an empty scene.
  if (engine::SceneManager::GetActiveScene().buildIndex != kBuildIndex) {
    Log::Info("menu ad: the network's interstitial is shown only in build index 1; going on");
    LoadGameScene();
  } else if (!hub || hub->LoadedAd == ADS::NONE) {
    LoadGameScene();
  } else if (!InterstitialInHand(*hub)) {
    Log::Info("menu ad: no interstitial ready to show; going on");
    LoadGameScene();
  } else {
    // Set before the show, so that a close reported during the call is already recognised.
    interstitialShown_ = true;
    hub->ShowInterstialAd();
    isAdLoaded = true;
  }
}

void MenuAdHandler_Pelmora::OnInterstitialClosed() {
  // Closing an interstitial that ShowNetworkAd did not open must not move the scene on.
  if (interstitialShown_) LoadGameScene();
}

engine::Routine MenuAdHandler_Pelmora::LoadPelmoraAd() {
  if (!ShowImageAd()) {
    // Posted although this is the main thread: the scene goes on at the queue's next drain.
    MainThread::Call([] {
      // The component is looked up when the queue runs, as it may have gone since the call was
      // posted.
      if (MenuAdHandler_Pelmora* scene = Instance.get()) scene->GooglePlayGamesMainThread();
    });
  }
  co_await engine::NextFrame{};
}

bool MenuAdHandler_Pelmora::ShowImageAd() {
  const std::string path = promo::PersistentFile(PelmoraAdHandler_Pelmora::kAdFile);
  const ::CommonData* common = promo::Common();
  std::error_code ec;
  // The error-code overload does not throw; a path that cannot be examined counts as no file. A
  // promoted game that is already installed is not advertised either.
  if (!std::filesystem::is_regular_file(path, ec) ||
      promo::IsInstalled(common ? common->MenuAd.PelmoraAd.PackageName : "")) {
    return false;
  }
  PluginManager* hub = PluginManager::Instance.get();
  const bool portrait = hub ? hub->isPotraitGame : true;
  // The member keeps ownership of the texture, as the sprite below is given only a bare pointer.
  // Without a hub the portrait size is assumed.
  menuAdTexture = portrait ? std::make_shared<engine::Texture2D>(338, 600)
                           : std::make_shared<engine::Texture2D>(600, 372);
  std::string why;
  if (!promo::FillFromFile(path, *menuAdTexture, &why)) {
    // An image that cannot be shown is passed over like a missing one.
    Log::Error("menu ad: " + why + "; going on");
    return false;
  }
  // Read after filling, so the sprite's rectangle matches the texture as loaded, whatever size it
  // was created with.
  const int w = menuAdTexture->width(), h = menuAdTexture->height();
  if (menuAd) {
    menuAd->SetSprite(engine::Sprite::Create(menuAdTexture.get(), engine::Rect(0, 0, w, h),
                                             engine::Vector2(0, 0)));
  }
  if (MenuAd) MenuAd->SetActive(true);
  return true;
}

void MenuAdHandler_Pelmora::ReloadServicesSave() {
  if (GameDataHandler* save = GameDataHandler::Instance.get()) save->NoInternetLoadGameData();
}

void MenuAdHandler_Pelmora::GooglePlayGamesMainThread() {
  ReloadServicesSave();
  LoadGameScene();
}

void MenuAdHandler_Pelmora::LoadGameScene() {
  MenuAdHandler_Pelmora* scene = Instance.get();
  if (scene) {
    // The first caller wins. A tap on the close button and a resume can both lead here, and the
    // second must not start another load.
    if (scene->leaving_) return;
    scene->leaving_ = true;
  }
  PluginManager* hub = PluginManager::Instance.get();
  const ::CommonData* common = promo::Common();
  GameDataHandler* save = GameDataHandler::Instance.get();
  // A version that differs in either direction, not just a higher one, starts the download of the
  // more-games images.
  if (hub && hub->isInternetAvailable && common && save && save->GameData &&
      common->MiniMoreGames.version != save->GameData->miniMoregamesVersion) {
    if (PelmoraAdHandler_Pelmora* downloader = PelmoraAdHandler_Pelmora::Instance.get()) {
      // Started on the downloader instead of this component, which the coming scene change may
      // destroy.
      downloader->StartRoutine(downloader->DownloadMiniMoreGames());
    } else {
      Log::Warning("menu ad: no PelmoraAdHandler_Pelmora to download the more-games images");
    }
  }
  // This scene's own setting takes precedence over the hub's.
  std::string next = scene ? scene->NextScene : std::string();
  if (next.empty() && hub) next = hub->NextScene;
  if (next.empty()) {
    Log::Error("menu ad: no next scene named; staying in this scene");
    return;
  }
  engine::SceneManager::LoadSceneAsync(next);
}

void MenuAdHandler_Pelmora::Close() {
  // The save is reloaded before the scene change is requested, as in GooglePlayGamesMainThread.
  ReloadServicesSave();
  LoadGameScene();
  // The load is asynchronous, so the panel is still there to be hidden after the request.
  if (MenuAd) MenuAd->SetActive(false);
}

void MenuAdHandler_Pelmora::OnAdClick() {
  const ::CommonData* common = promo::Common();
  if (!common) {
    Log::Error("menu ad: no configuration holder; no store page opened");
    return;
  }
  store_link::OpenDetails(common->MenuAd.PelmoraAd.PackageName, "menu ad");
}

void MenuAdHandler_Pelmora::ShowInterstitial() {
  if (PluginManager* hub = PluginManager::Instance.get()) hub->ShowLevelCompletedInterstitialAd();
}

void MenuAdHandler_Pelmora::ShowRewardedVideo() {
  if (PluginManager* hub = PluginManager::Instance.get()) {
    // The reward is fixed to Revive for videos started from this scene.
    hub->ShowRewardedVideoAd(RewardType_Pelmora::Revive);
  }
}

void MenuAdHandler_Pelmora::RequestInterstitial() {
  if (PluginManager* hub = PluginManager::Instance.get()) hub->RequestInterstitial();
}

void MenuAdHandler_Pelmora::Purchase() {
  if (PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get()) {
    bridge->NativeSharing(NativeShare::COMMON);
  } else {
    Log::Warning("menu ad: no native bridge to share the store page");
  }
}

void MenuAdHandler_Pelmora::Download(std::string assetPackName) { StartRoutine(GoOnNextFrame()); }

engine::Routine MenuAdHandler_Pelmora::GoOnNextFrame() {
  // The wait lets the caller of Download return before the scene change is requested.
  co_await engine::NextFrame{};
  LoadGameScene();
}
