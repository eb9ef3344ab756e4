/*
 * Carries the SDK's sign-in and saved-game answers through OnMain to handler methods, so that they
 * change members on the main thread. SignIn stores its purpose, and OnAuthenticated picks the next
 * step by it. For the cloud purpose the path runs through OpenSavedGames, OnSavedGameOpened,
 * OnSavedGameRead and MergeSavedGame; FinishSavedGameStep ends it by loading the game scene, after
 * a failed open or read too. The open step has to come first, because it sets the saved game and
 * the client that the read and the commit use.
 */
#include "services/signin/google_play_games_handler.h"

#include "engine/storage/json/json_record.h"
#include "services/config/game_constants.h"
#include "services/hub/plugin_manager.h"
#include "services/promo/menu_ad_handler.h"
#include "services/save/game_data_handler.h"
#include "services/signin/sign_in_support.h"

REGISTER_COMPONENT(GooglePlayGamesHandler);

namespace {

using Self = engine::Ref<GooglePlayGamesHandler>;
using sdk::gameservices::SavedGame;
using sdk::gameservices::SavedGameStatus;

// The handler can be destroyed while the call waits in the queue, so the reference is tested
// inside the posted function; an answer for a handler that is gone is dropped.
void OnMain(Self self, std::function<void(GooglePlayGamesHandler&)> fn) {
  signin::OnMainThread([self, fn = std::move(fn)] {
    if (GooglePlayGamesHandler* h = self.get()) fn(*h);
  });
}

// A saved game's text in a log line: its size only, never what it holds.
std::string Size(const std::string& text) { return std::to_string(text.size()) + " bytes"; }

}  // namespace

void GooglePlayGamesHandler::Reflect(engine::Reflector& r) {
  r.m("SignIn", &GooglePlayGamesHandler::SignIn);
  r.m("Initialize", &GooglePlayGamesHandler::Initialize);
  r.m("OpenSavedGames", &GooglePlayGamesHandler::OpenSavedGames);
  r.m("Logout", &GooglePlayGamesHandler::Logout);
}

void GooglePlayGamesHandler::Awake() { Instance.Reset(this); }

// ---- sign-in ----

void GooglePlayGamesHandler::Initialize(SignInType type) { SignIn(type); }

void GooglePlayGamesHandler::SignIn(SignInType type) {
  // A number cast to the enum can lie outside it: 4 stops here, 0 to 3 pass. The test relies on
  // LEADERBOARD staying the first value and NONE the last.
  if (type < SignInType::LEADERBOARD || type > SignInType::NONE) {
    engine::Log::Error("game-services sign-in purpose " + std::to_string(static_cast<int>(type)) +
                       " is unknown; no sign-in");
    return;
  }
  if (!signin::IsOnline()) {
    if (type != SignInType::NONE) signin::ShowToast("Internet Not Available");
    return;
  }
  // Stored before Authenticate, since the answer carries no purpose and OnAuthenticated reads it
  // from this member. A second SignIn before the answer replaces the purpose for both.
  signInType = type;
  auto& services = sdk::gameservices::Get();
  services.Activate(true);
  Self self(this);
  services.Authenticate([self](bool success, const std::string& message) {
    OnMain(self, [success, message](GooglePlayGamesHandler& h) { h.OnAuthenticated(success, message); });
  });
}

void GooglePlayGamesHandler::OnAuthenticated(bool success, const std::string& message) {
  isSignIn = success;
  // The hub is told of a failure as well, and before any page or saved game is opened.
  if (PluginManager* hub = PluginManager::Instance.get()) hub->OnSignIn(success);
  engine::Log::Diagnostic(std::string("Authentication::::") + (success ? "True" : "False") + message);
  if (!success) return;
  switch (signInType) {
    case SignInType::LEADERBOARD:
      sdk::gameservices::Get().ShowLeaderboardsUI();
      break;
    case SignInType::ACHEIVMENTS:
      sdk::gameservices::Get().ShowAchievementsUI();
      break;
    case SignInType::CLOUD_DATA:
      OpenSavedGames(kSavedGameName);
      engine::Log::Diagnostic("Login Success");
      break;
    case SignInType::NONE:
      break;
  }
}

void GooglePlayGamesHandler::Logout() {
  sdk::gameservices::Get().SignOut();
  isSignIn = false;
  if (PluginManager* hub = PluginManager::Instance.get()) hub->OnSignOut(false);
}

// ---- scores and achievements ----

void GooglePlayGamesHandler::ReportScore(const std::string& leaderboardID, int64_t score) {
  // A score reported while offline is dropped, not queued; the two methods below treat progress
  // and steps the same way.
  if (signin::IsOnline()) sdk::gameservices::Get().ReportScore(leaderboardID, score, {});
}

void GooglePlayGamesHandler::ReportProgress(const std::string& achievmentID, double progress) {
  if (signin::IsOnline()) sdk::gameservices::Get().ReportProgress(achievmentID, progress, {});
}

void GooglePlayGamesHandler::IncrementAchievement(const std::string& achievmentID, int steps) {
  if (signin::IsOnline()) sdk::gameservices::Get().IncrementAchievement(achievmentID, steps, {});
}

// ---- the saved-game merge ----

void GooglePlayGamesHandler::OpenSavedGames(const std::string& filename) {
  Self self(this);
  sdk::gameservices::Get().OpenSavedGame(
      filename, [self](SavedGameStatus status, const SavedGame& opened) {
        OnMain(self, [status, opened](GooglePlayGamesHandler& h) {
          h.OnSavedGameOpened(status, opened);
        });
      });
}

void GooglePlayGamesHandler::OnSavedGameOpened(SavedGameStatus status, const SavedGame& opened) {
  if (status != SavedGameStatus::Success) {
    // Without an opened game there is nothing to read or merge, but the step still has to end, or
    // the game scene would not be loaded from here.
    FinishSavedGameStep();
    return;
  }
  game = opened;
  savedGameClient = &sdk::gameservices::Get();
  Self self(this);
  savedGameClient->ReadSavedGame(
      game, [self](SavedGameStatus readStatus, const std::vector<uint8_t>& data) {
        OnMain(self, [readStatus, data](GooglePlayGamesHandler& h) {
          h.OnSavedGameRead(readStatus, data);
        });
      });
}

void GooglePlayGamesHandler::OnSavedGameRead(SavedGameStatus status,
                                             const std::vector<uint8_t>& data) {
  // Data of a failed read must not reach the merge: an empty text there means that the cloud holds
  // no copy, and with no local record either, a new record would be committed over it.
  if (status == SavedGameStatus::Success) MergeSavedGame(std::string(data.begin(), data.end()));
  FinishSavedGameStep();
}

// Which copy wins, by which of the two texts are empty: with a local record, the local one
// (and it replaces the cloud copy); else the cloud one; with neither, a new record for both.
void GooglePlayGamesHandler::MergeSavedGame(const std::string& cloud) {
  GameDataHandler* save = GameDataHandler::Instance.get();
  if (!save) {
    engine::Log::Error("no services save in the scene; the saved game is not merged");
    return;
  }
  const std::string path = GameConstants_Pelmora::LocalGameDataPath();
  const std::string local = save->getLocalGameData(path);
  if (local.empty() && cloud.empty()) {
    // Has to come first, because the next two lines dereference GameData to write the same new
    // record to the local file and to the cloud.
    save->InitGameData();
    save->SetLocalData(path, *save->GameData);
    CommitToCloud(engine::jsonrec::ToJson(*save->GameData));
    engine::Log::Diagnostic("Local Data::::New Data");
    engine::Log::Diagnostic("Cloud Data::::New Data");
    return;
  }
  // Local text wins whenever there is some, with no comparison of age or progress. With 120 bytes
  // local and 80 in the cloud, the 120 are parsed and later committed; with 0 local and 80 in the
  // cloud, the 80 are parsed and nothing is committed.
  const bool fromLocal = !local.empty();
  if (fromLocal) engine::Log::Diagnostic("Local Data::::" + Size(local));
  if (!cloud.empty()) engine::Log::Diagnostic("Cloud Data::::" + Size(cloud));
  ::GameData record;
  std::string why;
  // Parsed into a separate record, so that a text that fails halfway leaves the current GameData
  // untouched.
  if (!engine::jsonrec::FromJson(fromLocal ? local : cloud, record, &why)) {
    // Only the cloud copy can be unreadable here: the local text was just written from a record.
    engine::Log::Error(std::string(fromLocal ? "local" : "cloud") + " saved game of " +
                       Size(fromLocal ? local : cloud) + " unreadable (" + why +
                       "); the services save stays as it is and the cloud copy is not replaced");
    return;
  }
  save->GameData = std::move(record);
  save->CheckInItSave();
  // The JSON is made from GameData after CheckInItSave, not from the local text, so a change made
  // by that call would reach the cloud as well.
  if (fromLocal) CommitToCloud(engine::jsonrec::ToJson(*save->GameData));
}

void GooglePlayGamesHandler::CommitToCloud(const std::string& json) {
  // The client is null until a saved game has been opened. The commit's result is not looked at,
  // and the scene change does not wait for it.
  if (!savedGameClient) return;
  savedGameClient->CommitSavedGame(game, std::vector<uint8_t>(json.begin(), json.end()), {});
}

void GooglePlayGamesHandler::FinishSavedGameStep() {
  isInitialized = true;
  MenuAdHandler_Pelmora::LoadGameScene();
}
