/*
 * Fetches the images of a list of promoted games and records the list in the services save once
 * all of them are there. Begin installs a single shared run; each task reports its start to that
 * run, fetches the banner and then the icon, and reports exactly one end. The run counts games in
 * progress and remembers the completed ones, and it gives up its place as the current run when the
 * starter has ended and no game is pending. The run's counters have no lock, so completions reach
 * them through the main-thread queue.
 */
#include "services/promo/mini_games_download.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/net/web_address.h"
#include "engine/net/web_request.h"
#include "services/hub/main_thread.h"
#include "services/promo/promo_common.h"
#include "services/save/game_data_handler.h"

namespace Log = engine::Log;

namespace {

std::shared_ptr<MiniGamesRun>& CurrentRun() {
  static std::shared_ptr<MiniGamesRun> run;
  return run;
}

// A reset runtime drops its requests unfinished, so the run they belonged to ends with it.
class MiniGamesStatics final : public engine::EngineSystem {
 public:
  void OnReset() override { CurrentRun().reset(); }
};

void EnsureResetHook() {
  // The initializer of a function-local static runs once per process, so repeated calls to Begin
  // add a single reset system.
  static bool added = [] {
    engine::Runtime::Get().AddSystem(new MiniGamesStatics());
    return true;
  }();
  (void)added;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// Downloads `url` into the persistent file `name`; `then` runs on the main thread with the
// outcome (the completion itself only reads the result on its worker thread).
void Fetch(const std::string& url, const std::string& name,
           std::function<void(bool ok, const std::string& error)> then) {
  // An address that is no web address is not fetched: the game fails like a failed download.
  if (std::string problem = engine::net::WebAddressProblem(url); !problem.empty()) {
    // Here `then` runs before Fetch returns, on the caller's thread; for a banner that is still
    // inside the task's constructor.
    then(false, problem);
    return;
  }
  engine::net::Download(
      url, promo::PersistentFile(name),
      [then = std::move(then), name](const engine::net::WebRequest& request) {
        const bool ok = request.result() == engine::net::Result::Success;
        const std::string error = request.error();
        MainThread::Call([then, ok, error, name] {
          if (ok) promo::ReportFileWritten(name);
          then(ok, error);
        });
      },
      promo::ImageRequestOptions());
}

}  // namespace

// Example: "com.studio.my_game" gives "my_game", and an id without a dot is used whole. An id
// ending in a dot leaves an empty name, which is refused.
std::optional<std::string> MiniGameBaseName(const std::string& packageId) {
  const size_t dot = packageId.rfind('.');
  std::string base = dot == std::string::npos ? packageId : packageId.substr(dot + 1);
  bool safe = !base.empty();
  for (char c : base) safe = safe && IsNameChar(c);
  if (!safe) {
    Log::Error("more games: package id '" + packageId +
               "' gives no file name of letters, digits, '_' and '-'; skipped");
    return std::nullopt;
  }
  return base;
}

// ---- the run ----

MiniGamesRun::MiniGamesRun(std::vector<std::string> packages, int version)
    : packages_(std::move(packages)), version_(version) {}

std::shared_ptr<MiniGamesRun> MiniGamesRun::Current() { return CurrentRun(); }

std::shared_ptr<MiniGamesRun> MiniGamesRun::Begin(std::vector<std::string> packages, int version) {
  EnsureResetHook();
  if (CurrentRun()) {
    Log::Warning("more games: a download is already under way; not started again");
    return nullptr;
  }
  CurrentRun() = std::make_shared<MiniGamesRun>(std::move(packages), version);
  return CurrentRun();
}

void MiniGamesRun::Reset() { CurrentRun().reset(); }

void MiniGamesRun::GameEnded(int fileIndex, bool complete) {
  if (pending_ > 0) --pending_;
  if (complete) {
    // A set keeps a place in the list from counting twice: with three packages, ends for 0, 1 and
    // 1 give a count of 2, and nothing is recorded until 2 completes as well.
    finished_.insert(fileIndex);
    if (!recorded_ && count() == static_cast<int>(packages_.size())) Record();
  }
  EndIfIdle();
}

// Pending games alone cannot tell that a run is over: the count may drop to 0 between two games
// while the starter still has more to start. This flag keeps the run current through such gaps.
void MiniGamesRun::StarterEnded() {
  starterEnded_ = true;
  EndIfIdle();
}

void MiniGamesRun::Record() {
  // Set before the save is looked up, so a missing save is logged once here and EndIfIdle does not
  // add its warning about an incomplete list.
  recorded_ = true;
  GameDataHandler* save = GameDataHandler::Instance.get();
  if (!save || !save->GameData) {
    Log::Error("more games: every image arrived but there is no services save to record them");
    return;
  }
  engine::List<std::string> list;
  for (const std::string& p : packages_) list.Add(p);
  save->GameData->miniMoregames = std::move(list);
  save->GameData->miniMoregamesVersion = version_;
  Log::Info("more games: " + std::to_string(packages_.size()) + " games recorded, version " +
            std::to_string(version_));
}

void MiniGamesRun::EndIfIdle() {
  if (!starterEnded_ || pending_ > 0) return;
  if (!recorded_) {
    Log::Warning("more games: " + std::to_string(count()) + " of " +
                 std::to_string(packages_.size()) + " games downloaded; the list is not recorded");
  }
  // After a reset another run may have become current, and a late completion of this one must not
  // remove it. The reset can drop the last reference to this object, so no member may be used
  // after it.
  if (CurrentRun().get() == this) CurrentRun().reset();
}

// ---- one game ----

std::string DownloadMiniGamesTask::BannerFile(int fileIndex) {
  return "/AD" + std::to_string(fileIndex) + ".jpg";
}

std::string DownloadMiniGamesTask::IconFile(int fileIndex) {
  return "/AD" + std::to_string(fileIndex) + "_I.png";
}

DownloadMiniGamesTask::DownloadMiniGamesTask(std::string link_, std::string icon_, std::string pkg_,
                                             int fileIndex_, std::shared_ptr<MiniGamesRun> run)
    : link(std::move(link_)), icon(std::move(icon_)), pkg(std::move(pkg_)), fileIndex(fileIndex_) {
  // Counted before anything can fail, because every path below ends in one GameEnded, which takes
  // the count down again.
  run->GameStarted();
  const int i = fileIndex;
  if (!promo::NetworkReachable()) {
    Log::Warning("more games: no network; " + pkg + " not downloaded");
    run->GameEnded(i, false);
    return;
  }
  // Local copies keep the completions from capturing `this`; the constructor's own arguments have
  // already been moved from.
  const std::string iconLink = icon, package = pkg;
  Fetch(link, BannerFile(i), [=](bool ok, const std::string& error) {
    if (!ok) {
      Log::Error("more games: banner of " + package + " not downloaded: " + error);
      run->GameEnded(i, false);
      return;
    }
    // Checked again because the connection may have gone while the banner was on its way. The
    // banner file stays, but the game counts as incomplete.
    if (!promo::NetworkReachable()) {
      Log::Warning("more games: no network; the icon of " + package + " not downloaded");
      run->GameEnded(i, false);
      return;
    }
    Fetch(iconLink, IconFile(i), [=](bool iconOk, const std::string& iconError) {
      if (!iconOk) Log::Error("more games: icon of " + package + " not downloaded: " + iconError);
      run->GameEnded(i, iconOk);
    });
  });
}
