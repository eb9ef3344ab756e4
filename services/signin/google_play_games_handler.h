// Sign-in to the platform's game services: after a sign-in it shows the leaderboards or the
// achievements page, or merges the services save with the saved game in the cloud; it reports
// scores and achievement progress while online, and signs out. The hub's entry points
// (ShowLeaderboard, ShowAcheivments, GoogleSignIn, ...) reach it through `Instance`.
// SDK answers are handled on the main thread, whatever thread the SDK answers on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "sdk/gameservices/gameservices.h"

class GooglePlayGamesHandler : public engine::Behaviour {
 public:
  // What to do right after a successful sign-in.
  enum class SignInType { LEADERBOARD = 0, ACHEIVMENTS = 1, CLOUD_DATA = 2, NONE = 3 };

  static inline engine::Ref<GooglePlayGamesHandler> Instance;  // the last one created

  // The saved game that the cloud merge reads and writes.
  static constexpr const char* kSavedGameName = "GameName";

  bool isInitialized = false;  // the saved-game step has ended (merged or failed)
  SignInType signInType = SignInType::NONE;  // the purpose of the last online sign-in
  bool isSignIn = false;                     // the last authentication's result

  // Online: activates the SDK (its debug log on) and authenticates the local user, to do
  // `type` afterwards. Offline: the toast "Internet Not Available", unless `type` is NONE.
  void SignIn(SignInType type);
  void Initialize(SignInType type);
  // Each only when online; their answers are not used.
  void ReportScore(const std::string& leaderboardID, int64_t score);
  void ReportProgress(const std::string& achievmentID, double progress);
  void IncrementAchievement(const std::string& achievmentID, int steps);
  // Opens the saved game `filename` for the merge (conflicts keep the most recent version).
  void OpenSavedGames(const std::string& filename);
  void Logout();

  // The authentication's answer.
  void OnAuthenticated(bool success, const std::string& message);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

 private:
  void OnSavedGameOpened(sdk::gameservices::SavedGameStatus status,
                         const sdk::gameservices::SavedGame& opened);
  void OnSavedGameRead(sdk::gameservices::SavedGameStatus status,
                       const std::vector<uint8_t>& data);
  // The merge of the cloud text with the local services record.
  void MergeSavedGame(const std::string& cloud);
  void CommitToCloud(const std::string& json);
  // The saved-game step has ended: on to the next scene.
  void FinishSavedGameStep();

  sdk::gameservices::SavedGame game;
  sdk::gameservices::GameServices* savedGameClient = nullptr;
};

ENGINE_ENUM_NAMES(GooglePlayGamesHandler::SignInType, "LEADERBOARD", "ACHEIVMENTS", "CLOUD_DATA",
                  "NONE")
