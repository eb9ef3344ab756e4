/*
 * Starts the downloads of the image ad and of the more-games images. For the image ad, Initialize
 * applies the daily rule through image_ and may call Download, with HubAdLoaded passed along as
 * the step that moves the hub on. For more games, DownloadMiniMoreGames opens a run and walks its
 * list, starting one DownloadNewImage routine per usable package, and that routine finds the run
 * again through MiniGamesRun::Current.
 */
#include "services/promo/pelmora_ad_handler.h"

#include "services/hub/plugin_manager.h"
#include "services/promo/mini_games_download.h"
#include "services/promo/promo_common.h"

REGISTER_COMPONENT(PelmoraAdHandler_Pelmora);

namespace Log = engine::Log;

namespace {

// The hub's hand-over to the next scene, when there is a hub.
void HubAdLoaded() {
  if (PluginManager* hub = PluginManager::Instance.get()) {
    hub->OnPelmoraAdLoaded();
  } else {
    Log::Warning("image ad: no hub to hand over to the next scene");
  }
}

bool PortraitGame() {
  PluginManager* hub = PluginManager::Instance.get();
  // Without a hub the portrait images are chosen.
  return hub ? hub->isPotraitGame : true;
}

// Ends the run's starter whichever way the routine ends (also when its component goes away).
struct StarterEnd {
  std::shared_ptr<MiniGamesRun> run;
  ~StarterEnd() { run->StarterEnded(); }
};

}  // namespace

void PelmoraAdHandler_Pelmora::Reflect(engine::Reflector& r) {
  r.m("Initialize", &PelmoraAdHandler_Pelmora::Initialize);
  r.m("Download", &PelmoraAdHandler_Pelmora::Download);
  r.m("DownloadMiniMoreGames", &PelmoraAdHandler_Pelmora::DownloadMiniMoreGames);
}

void PelmoraAdHandler_Pelmora::Awake() { Instance.Reset(this); }

engine::Routine PelmoraAdHandler_Pelmora::Initialize() {
  // A missing configuration holder is passed on as a null package name.
  const ::CommonData* common = promo::Common();
  image_.Step(common ? &common->MenuAd.PelmoraAd.PackageName : nullptr, [this] { Download(); },
              &HubAdLoaded);
  co_await engine::NextFrame{};
}

void PelmoraAdHandler_Pelmora::Download() {
  const ::CommonData* common = promo::Common();
  if (!common) {
    Log::Error("image ad: no configuration holder; going on without it");
    // The hub is still told to go on, because start-up would otherwise wait for an image that
    // nobody is fetching.
    HubAdLoaded();
    return;
  }
  const Pelmora& ad = common->MenuAd.PelmoraAd;
  image_.Fetch(PortraitGame() ? ad.Portrait_Link : ad.Landscape_Link, ad.PackageName,
               &HubAdLoaded);
}

engine::Routine PelmoraAdHandler_Pelmora::DownloadMiniMoreGames() {
  const ::CommonData* common = promo::Common();
  if (!common) {
    Log::Error("more games: no configuration holder; nothing downloaded");
    co_return;
  }
  const ::MiniMoreGames& config = common->MiniMoreGames;
  std::shared_ptr<MiniGamesRun> run = MiniGamesRun::Begin(config.miniGamesPkg, config.version);
  if (!run) co_return;
  // Created only after Begin has given us a run, so a refused second start cannot end the run that
  // is already under way.
  StarterEnd end{run};
  // Copied before the first co_await: the loop lasts several frames and works from this copy and
  // the run's own package list, not from the configuration.
  const std::string folder = config.folderLocation;
  const bool portrait = PortraitGame();
  const int games = static_cast<int>(run->packages().size());
  for (int i = 0; i < games; ++i) {
    const std::string package = run->packages()[static_cast<size_t>(i)];
    std::optional<std::string> base = MiniGameBaseName(package);
    // The index still advances, so later games keep the file numbers of their places in the list:
    // with game 1 skipped, game 2 is still stored as "/AD2.jpg".
    if (!base) continue;  // this run stays incomplete
    // For "com.maker.puzzle" the banner is "puzzle.jpg" in portrait and "puzzle_L.jpg" in
    // landscape, while the icon is "puzzle_I.png" in both. The stored files are named by `i`
    // instead.
    StartRoutine(DownloadNewImage(folder + *base + (portrait ? ".jpg" : "_L.jpg"),
                                  folder + *base + "_I.png", package, i));
    // That routine waits exactly one frame: the next game starts in the next frame.
    co_await engine::NextFrame{};
  }
}

engine::Routine PelmoraAdHandler_Pelmora::DownloadNewImage(std::string link, std::string icon,
                                                           std::string pkg, int fileIndex) {
  // If the run was reset since this routine was started, nothing is downloaded.
  if (std::shared_ptr<MiniGamesRun> run = MiniGamesRun::Current()) {
    DownloadMiniGamesTask(std::move(link), std::move(icon), std::move(pkg), fileIndex, run);
  }
  co_await engine::NextFrame{};
}
