// The maker's video ad: `GifAdLoadingHandler` fetches the configured promoted game's video at
// most once a day; `GifAdShowingHandler` plays the fetched file in its slot, with the game's name,
// and opens the game's store page when tapped. The slot stays hidden until a video step has
// finished.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "services/promo/daily_download.h"
#include "services/promo/promo_common.h"

class GifAdLoadingHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<GifAdLoadingHandler> Instance;  // set at creation

  static constexpr const char* kVideoFile = "/pelmora_gif_ad.mp4";

  bool isDownloaded = false;  // the video step has finished (the hub's OnGifAdLoaded sets it)

  // The daily rule for the configured package; without a download due, the hub's
  // OnGifAdLoaded at once. Waits one frame, then ends.
  engine::Routine DownloadGifAd();
  // Fetches the configured video link, as it is, into kVideoFile; when it arrives the package
  // and the date are recorded and the hub's OnGifAdLoaded runs. With no network the hub's
  // OnGifAdLoaded at once (the display then tries whatever file is there); a failed download
  // records nothing and calls nothing.
  void Download();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

 private:
  promo::DailyDownload video_{"previous_gif_pkg", "gif_last_download_time", kVideoFile, "video ad",
                              promo::VideoDownloadOptions()};
};

class GifAdShowingHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<GifAdShowingHandler> Instace;  // set at creation

  // ---- scene values ----
  engine::Ref<engine::RawImage> board;          // shows the video; its parent is the frame
  engine::Ref<engine::VideoPlayer> videoPlayer;
  engine::Ref<engine::Text> GameName;

  bool isLoaded = false;  // the video has started playing

  // Shows this slot's parent object.
  void showAd();
  void HideAd();
  // Opens the promoted game's store page.
  void onClick();
  // Names the game and prepares the fetched file; plays it once prepared, looking again every
  // second of game time for as long as the component lives.
  engine::Routine PlayVideo();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
};
