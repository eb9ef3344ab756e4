// The maker's own image ad and the more-games images: `Initialize` fetches the full-screen image
// of the configured promoted game at most once a day and then lets the hub hand over to the next
// scene; `DownloadMiniMoreGames` fetches every promoted game's banner and icon, one game started
// per frame, for as long as this component lives (games already started finish on their own).
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "services/promo/daily_download.h"
#include "services/promo/promo_common.h"

class PelmoraAdHandler_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<PelmoraAdHandler_Pelmora> Instance;  // set at creation

  static constexpr const char* kAdFile = "/pelmora_ad.jpg";

  // The daily rule for the configured package; without a download due, the hub's
  // OnPelmoraAdLoaded at once. Waits one frame, then ends.
  engine::Routine Initialize();
  // Fetches the portrait or landscape image (as the hub's orientation says) into kAdFile; when
  // it arrives the package and the date are recorded and the hub's OnPelmoraAdLoaded runs. With
  // no network the hub goes on at once; a failed download records nothing and calls nothing.
  void Download();

  // The more-games run over the configured list (one at a time, see MiniGamesRun).
  engine::Routine DownloadMiniMoreGames();
  // Starts one game's downloads, then waits one frame.
  engine::Routine DownloadNewImage(std::string link, std::string icon, std::string pkg,
                                   int fileIndex);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

 private:
  promo::DailyDownload image_{"previous_pkg", "last_download_time", kAdFile, "image ad",
                              promo::ImageRequestOptions()};
};
