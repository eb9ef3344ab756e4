// The hub's ad side: at most one interstitial and one rewarded video in hand, each requested
// ahead of time by walking its configured network list (rotation, fail-over), and shown when the
// game asks. IRONSOURCE, through IronSourceHandler, is the one network served; a request that
// reaches another network stays pending (LOADING) for the rest of the run.
#include "services/ads/ad_walk.h"
#include "services/ads/iron_source_handler.h"
#include "services/bridge/bridge_manager.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/config/server_data_handler.h"
#include "services/hub/main_thread.h"
#include "services/hub/plugin_manager.h"
#include "services/localisation/language_handler.h"
#include "services/save/game_data_handler.h"

namespace Log = engine::Log;

namespace {

// Yields null while no ServerDataHandler exists, so each caller needs a fallback. The pointer
// leads into the handler's own BaseData and must not be kept beyond the handler's life.
const BaseData* Config() {
  ServerDataHandler* holder = ServerDataHandler::Instance.get();
  return holder ? &holder->BaseData : nullptr;
}

// Takes a member pointer so that one lookup serves both network lists. The empty fallback is
// static because a reference to it is returned; without a config every index is then out of range
// and no request starts.
const std::vector<ADS>& List(const std::vector<ADS> BaseData::*list) {
  static const std::vector<ADS> none;
  const BaseData* c = Config();
  return c ? c->*list : none;
}

// Guards against a second request: LOADING means one is pending and IRONSOURCE means an ad is in
// hand, and both refuse. Each request method therefore has to put the state back to NONE on every
// path that gives up, or later requests would be blocked.
bool MayRequest(ADS state) { return state == ADS::NONE || state == ADS::NEWREQUEST; }

// What a list entry asks of a request.
enum class Entry { Served, Unserved, Restart };
// Sorts entries for the interstitial walk only; the rewarded request compares with IRONSOURCE
// directly and has no restart.
Entry Classify(ADS e) {
  switch (e) {
    case ADS::IRONSOURCE:
      return Entry::Served;
    case ADS::PELMORA:
    case ADS::NONE:
    case ADS::LOADING:
    case ADS::NEWREQUEST:
      return Entry::Restart;
    default:
      return Entry::Unserved;  // a network that this game does not serve
  }
}

// May return null after logging, so callers still have to test the result.
IronSourceHandler* Handler() {
  IronSourceHandler* h = IronSourceHandler::Instance.get();
  if (!h) Log::Error("PluginManager: no IronSourceHandler to serve the ad");
  return h;
}

}  // namespace

// Built afresh for each use, so it sees the current config and list size. Without a config it
// describes a NORMAL walk over zero entries.
AdWalk PluginManager::InterstitialWalk() {
  const BaseData* c = Config();
  return AdWalk{c ? c->InterstitialAdsShowingType : ADSHOWINGTYPE::NORMAL,
                c ? c->BackupRotationalInterstitialAdsCount : 0,
                static_cast<int>(List(&BaseData::InterstitialAds).size()),
                RotationInterstitialAdsPreference,
                RequestInterstitialIndex,
                BackupRotationalInterstitialAdsCountInGame};
}

AdWalk PluginManager::RewardedWalk() {
  const BaseData* c = Config();
  return AdWalk{c ? c->RewardedAdsShowingType : ADSHOWINGTYPE::NORMAL,
                c ? c->BackupRotationalRewardedAdsCount : 0,
                static_cast<int>(List(&BaseData::RewardVideoAds).size()),
                RotationRewardedAdsPreference,
                RewardedVideoAdIndex,
                BackupRotationalRewardedAdsCountInGame};
}

// ---- interstitials ----

void PluginManager::RequestInterstitial() {
  if (!Config()) return;
  if (InterstitialWalk().type == ADSHOWINGTYPE::NORMAL) {
    RequestInterstitial(0);
  } else {
    RequestRotationInterstitialAd();
  }
}

void PluginManager::RequestRotationInterstitialAd() {
  int index = InterstitialWalk().Rotate();
  // A negative index means that the walk offers no entry; the state is then left as it was.
  if (index >= 0) RequestInterstitial(index);
}

// Starts at the given entry and jumps to entry 0 at most once. With the list {IRONSOURCE, PELMORA}
// and index 1, PELMORA restarts the walk and entry 0 is requested. With {PELMORA, IRONSOURCE} and
// index 0, entry 0 is met twice and the request ends at NONE, never reaching entry 1.
void PluginManager::RequestInterstitial(int index) {
  if (!MayRequest(LoadedAd)) return;
  const std::vector<ADS>& list = List(&BaseData::InterstitialAds);
  for (bool restarted = false;; restarted = true) {
    LoadedAd = ADS::LOADING;
    // Also covers an empty list, including a restart index of 0.
    if (index < 0 || index >= static_cast<int>(list.size())) {
      LoadedAd = ADS::NONE;
      return;
    }
    RequestInterstitialIndex = index;
    switch (Classify(list[static_cast<size_t>(index)])) {
      case Entry::Unserved:
        return;
      case Entry::Served:
        if (IronSourceHandler* h = Handler()) {
          // The state is still LOADING when this returns; ShowInterstialAd shows nothing until it
          // reads IRONSOURCE.
          StartRoutine(h->RequestInterstitial());
        } else {
          LoadedAd = ADS::NONE;
        }
        return;
      case Entry::Restart:
        // The maker's own ads and state values are not networks: start again once at entry 0.
        if (restarted) {
          LoadedAd = ADS::NONE;
          return;
        }
        // Lasts only until the top of the loop sets LOADING again.
        LoadedAd = ADS::NEWREQUEST;
        RequestInterstitialIndex = 0;
        index = 0;
        break;
    }
  }
}

void PluginManager::ShowInterstialAd() {
  // Leaves before the state is touched, so an ad in hand is kept while the device is offline.
  if (!Instance || !isInternetAvailable || !GameDataHandler::Instance) return;
  if (LoadedAd == ADS::IRONSOURCE) {
    IronSourceHandler* h = Handler();
    if (h && h->IsInterstitialLoaded()) h->ShowInterstitial();
  }
  // Frees the slot for the next request even when the handler had nothing ready to show. A pending
  // request keeps LOADING, so no second one can start beside it.
  if (LoadedAd != ADS::LOADING) LoadedAd = ADS::NONE;
}

engine::Routine PluginManager::ShowInterstitialAfter(float delay) {
  // Checked before the wait to skip it altogether; ShowInterstialAd checks again afterwards, since
  // the connection may drop during the delay.
  if (!isInternetAvailable) co_return;
  co_await engine::WaitSeconds{delay};
  ShowInterstialAd();
}

void PluginManager::ShowLevelCompletedInterstitialAd() {
  const BaseData* c = Config();
  StartRoutine(ShowInterstitialAfter(c ? c->AdsDelay.LevelCompletedDelay : 0));
  // Set right after the routine is started, without waiting for the delay or the ad.
  SetReachedPage(AnalyticsHandler_Pelmora::Page::LC_page);
}

void PluginManager::ShowPauseToHomeInterstitalAd() {
  const BaseData* c = Config();
  // Uses the same delay setting as a completed level.
  StartRoutine(ShowInterstitialAfter(c ? c->AdsDelay.LevelCompletedDelay : 0));
  SetReachedPage(AnalyticsHandler_Pelmora::Page::Pause_To_Home);
}

void PluginManager::ShowLevelFailedInterstitialAd() {
  const BaseData* c = Config();
  const float delay = c ? c->AdsDelay.LevelFailedDelay : 0;
  // Without a config, or with alternation off, every failure asks for an ad. With it on, counts 0,
  // 2 and 4 do, while 1 and 3 start no routine and set no page.
  if (!c || !c->isalterAds) {
    StartRoutine(ShowInterstitialAfter(delay));
    SetReachedPage(AnalyticsHandler_Pelmora::Page::LF_page);
  } else if (LevelFailCount % 2 == 0) {
    // Every other failure of the process, from the first.
    StartRoutine(ShowInterstitialAfter(delay));
    Log::Diagnostic("Level Failed Ad Called");
    SetReachedPage(AnalyticsHandler_Pelmora::Page::LF_page);
  }
  // Counts every failure, alternating or not, and only after the test above has used the old
  // value.
  ++LevelFailCount;
}

void PluginManager::OnNoAdsFound() {
  if (PelmoraLibHandler_Pelmora* native = PelmoraLibHandler_Pelmora::Instance.get()) {
    native->DismissLoading();
  }
}

void PluginManager::OnAdmobInitialized() { LoadNextScene(); }

// ---- rewarded videos ----

void PluginManager::RequestRewardedVideoAd() {
  if (!Config()) return;
  if (RewardedWalk().type == ADSHOWINGTYPE::NORMAL) {
    RequestRewardedVideoAd(0);
  } else {
    RequestRotationRewardedAd();
  }
}

void PluginManager::RequestRotationRewardedAd() {
  int index = RewardedWalk().Rotate();
  if (index >= 0) RequestRewardedVideoAd(index);
}

void PluginManager::RequestRewardedVideoAd(int index) {
  // Unlike the interstitial request, this one also needs a connection, and refuses before changing
  // any state.
  if (!isInternetAvailable || !MayRequest(LoadedRewardedAd)) return;
  const std::vector<ADS>& list = List(&BaseData::RewardVideoAds);
  LoadedRewardedAd = ADS::LOADING;
  if (index < 0 || index >= static_cast<int>(list.size())) {
    LoadedRewardedAd = ADS::NONE;
    return;
  }
  // Kept because ShowRewardedVideoAd looks up the network at this position again.
  RewardedVideoAdIndex = index;
  // Any other entry, the maker's own ads included, leaves the request pending.
  if (list[static_cast<size_t>(index)] != ADS::IRONSOURCE) return;
  if (IronSourceHandler* h = Handler()) {
    StartRoutine(h->RequestRewardedVideo());
  } else {
    LoadedRewardedAd = ADS::NONE;
  }
}

void PluginManager::ShowRewardedVideoAd(RewardType_Pelmora placement) {
  if (!isInternetAvailable) {
    ShowToast(LanguageHandler::GetCurrentLanguageText("Network Not Available"));
    return;
  }
  // Covers NONE as well as LOADING, so the player is told to wait even when no request is pending.
  if (LoadedRewardedAd != ADS::IRONSOURCE) {
    ShowToast(LanguageHandler::GetCurrentLanguageText("Please Wait Ad Loading"));
    if (BridgeManager_Pelmora* bridge = BridgeManager_Pelmora::Instance.get()) {
      bridge->OnNoRewardedVideoAdsFound();
    }
    return;
  }
  // Stored before the video starts, as the two callbacks below carry no placement.
  RewardPlacement = placement;
  const std::vector<ADS>& list = List(&BaseData::RewardVideoAds);
  // The list is read anew here and may be shorter than when the index was stored.
  if (RewardedVideoAdIndex >= static_cast<int>(list.size())) return;
  if (list[static_cast<size_t>(RewardedVideoAdIndex)] == ADS::IRONSOURCE) {
    if (IronSourceHandler* h = Handler()) h->ShowRewardedVideo(RewardTypeName(placement));
  }
  LoadedRewardedAd = ADS::NONE;
}

// Both run where the SDK reports the close (any thread): they only post to the main thread.
void PluginManager::OnRewardedVideoFinished() {
  // The bridge is looked up inside the posted call, so it is touched on the main thread only and
  // may have gone by then.
  MainThread::Call([] {
    if (BridgeManager_Pelmora* bridge = BridgeManager_Pelmora::Instance.get()) {
      bridge->MainThreadOnRewardedFinished();
    } else {
      Log::Error("PluginManager: no BridgeManager_Pelmora to pay the rewarded video");
    }
  });
}

void PluginManager::OnRewardVideoMiddleClosed() {
  MainThread::Call([] {
    if (BridgeManager_Pelmora* bridge = BridgeManager_Pelmora::Instance.get()) {
      bridge->OnRewardVideoMiddleClosed();
    } else {
      Log::Error("PluginManager: no BridgeManager_Pelmora to request the next rewarded video");
    }
  });
}

// ---- by name and in the state line ----

void PluginManager::ReflectAds(engine::Reflector& r) {
  using Self = PluginManager;
  // The cast picks the overload without arguments; the one taking an index is not reachable by
  // name.
  r.m("RequestInterstitial", static_cast<void (Self::*)()>(&Self::RequestInterstitial));
  r.m("RequestRotationInterstitialAd", &Self::RequestRotationInterstitialAd);
  r.m("ShowInterstialAd", &Self::ShowInterstialAd);
  r.m("ShowLevelCompletedInterstitialAd", &Self::ShowLevelCompletedInterstitialAd);
  r.m("ShowPauseToHomeInterstitalAd", &Self::ShowPauseToHomeInterstitalAd);
  r.m("ShowLevelFailedInterstitialAd", &Self::ShowLevelFailedInterstitialAd);
  r.m("OnNoAdsFound", &Self::OnNoAdsFound);
  r.m("OnAdmobInitialized", &Self::OnAdmobInitialized);
  r.m("RequestRewardedVideoAd", static_cast<void (Self::*)()>(&Self::RequestRewardedVideoAd));
  r.m("RequestRotationRewardedAd", &Self::RequestRotationRewardedAd);
}

nlohmann::json PluginManager::AdState() const {
  // Uses the enumerator's value as a position, so ADS values must match the order of the names.
  auto name = [](ADS a) { return engine::EnumNames<ADS>::names().at(static_cast<size_t>(a)); };
  return {
      {"LoadedAd", name(LoadedAd)},
      {"RequestInterstitialIndex", RequestInterstitialIndex},
      {"BackupRotationalInterstitialAdsCountInGame", BackupRotationalInterstitialAdsCountInGame},
      {"RotationInterstitialAdsPreference", RotationInterstitialAdsPreference},
      {"LevelFailCount", LevelFailCount},
      {"LoadedRewardedAd", name(LoadedRewardedAd)},
      {"RewardedVideoAdIndex", RewardedVideoAdIndex},
      {"BackupRotationalRewardedAdsCountInGame", BackupRotationalRewardedAdsCountInGame},
      {"RotationRewardedAdsPreference", RotationRewardedAdsPreference},
      {"RewardPlacement", RewardTypeName(RewardPlacement)}};
}
