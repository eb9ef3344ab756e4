/*
 * Two components that meet through the hub and a file on disk. The loading one hands the
 * configured package and link to the daily download, which calls HubGifLoaded when nothing needs
 * fetching or the file has arrived. The showing one checks the loader's flag whenever it is
 * enabled, then either starts playback or hides its slot. Playback polls the player until the file
 * is prepared.
 */
#include "services/promo/gif_ad.h"

#include "services/bridge/store_link.h"
#include "services/hub/plugin_manager.h"
#include "services/promo/promo_common.h"

REGISTER_COMPONENT(GifAdLoadingHandler);
REGISTER_COMPONENT(GifAdShowingHandler);

namespace Log = engine::Log;

namespace {

void HubGifLoaded() {
  // The hub is looked up when the step ends, not when the download starts, since it may have gone
  // in between.
  if (PluginManager* hub = PluginManager::Instance.get()) {
    hub->OnGifAdLoaded();
  } else {
    Log::Warning("video ad: no hub to tell that the video step has finished");
  }
}

}  // namespace

// ---- the download ----

void GifAdLoadingHandler::Reflect(engine::Reflector& r) {
  r.m("DownloadGifAd", &GifAdLoadingHandler::DownloadGifAd);
  r.m("Download", &GifAdLoadingHandler::Download);
}

void GifAdLoadingHandler::Awake() { Instance.Reset(this); }

engine::Routine GifAdLoadingHandler::DownloadGifAd() {
  const ::CommonData* common = promo::Common();
  // The lambda may capture this component because Step calls it before returning and does not keep
  // it. A null package makes Step log the lack of a configuration and still finish.
  video_.Step(common ? &common->GifAd.gamePackage : nullptr, [this] { Download(); },
              &HubGifLoaded);
  // The transfer is not awaited; the routine ends a frame later whatever its state.
  co_await engine::NextFrame{};
}

void GifAdLoadingHandler::Download() {
  // Checked again because this method can also be called by name, without DownloadGifAd before it.
  const ::CommonData* common = promo::Common();
  if (!common) {
    Log::Error("video ad: no configuration holder; nothing downloaded");
    HubGifLoaded();
    return;
  }
  video_.Fetch(common->GifAd.gameGifLink, common->GifAd.gamePackage, &HubGifLoaded);
}

// ---- the display ----

void GifAdShowingHandler::Reflect(engine::Reflector& r) {
  r.f("board", board);
  r.f("videoPlayer", videoPlayer);
  r.f("GameName", GameName);
  r.f("isLoaded", isLoaded);
  r.m("showAd", &GifAdShowingHandler::showAd);
  r.m("HideAd", &GifAdShowingHandler::HideAd);
  r.m("onClick", &GifAdShowingHandler::onClick);
  r.m("PlayVideo", &GifAdShowingHandler::PlayVideo);
}

void GifAdShowingHandler::Awake() { Instace.Reset(this); }

void GifAdShowingHandler::OnEnable() {
  GifAdLoadingHandler* loader = GifAdLoadingHandler::Instance.get();
  // Once a video has played, isLoaded keeps the slot visible even if the loader is missing or not
  // finished.
  if (loader && loader->isDownloaded) {
    StartRoutine(PlayVideo());
  } else if (!isLoaded) {
    HideAd();
  }
}

engine::Routine GifAdShowingHandler::PlayVideo() {
  const ::CommonData* common = promo::Common();
  if (GameName) GameName->SetText(common ? common->GifAd.gameName : "");
  if (!videoPlayer) {
    Log::Error("video ad: the slot has no video player");
    co_return;
  }
  videoPlayer->SetUrl(promo::PersistentFile(GifAdLoadingHandler::kVideoFile));
  videoPlayer->Prepare();
  // The player is looked up again on each turn, so the loop ends if it disappears during a wait.
  while (engine::VideoPlayer* player = videoPlayer.get()) {
    engine::Transform* frame = board ? board->transform().parent() : nullptr;
    if (player->isPrepared()) {
      if (frame) {
        // Undoes the zero scale set while waiting.
        frame->SetLocalScale(engine::Vector3::One());
        Log::Info(frame->gameObject().name());
      }
      if (board) board->SetTexture(player->texture());
      player->Play();
      isLoaded = true;
      co_return;
    }
    // Scaling to zero hides the frame without deactivating it.
    if (frame) frame->SetLocalScale(engine::Vector3::Zero());
    co_await engine::WaitSeconds{1};
  }
}

void GifAdShowingHandler::showAd() {
  // The parent is switched, not this object; without a parent nothing happens.
  if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(true);
}

void GifAdShowingHandler::HideAd() {
  if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

void GifAdShowingHandler::onClick() {
  const ::CommonData* common = promo::Common();
  if (!common) {
    Log::Error("video ad: no configuration holder; no store page opened");
    return;
  }
  store_link::OpenDetails(common->GifAd.gamePackage, "video ad");
}
