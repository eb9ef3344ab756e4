// The platform game-services SDK as the services layer sees it: activation, sign-in of the local
// user, leaderboards and achievements pages, scores and achievement progress, sign-out, and saved
// games (open, read, commit). Answers arrive later, on the main thread unless the settings say
// otherwise. Callbacks may outlive their caller: capture weak references (engine::Ref).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sdk::gameservices {

enum class SavedGameStatus { Success, AuthenticationError, InternalError, TimeoutError };

// An opened saved game.
struct SavedGame {
  std::string filename;
  bool isOpen = false;
};

class GameServices {
 public:
  virtual ~GameServices() = default;
  // Initialises the platform with its default client configuration and makes it the active one.
  virtual void Activate(bool debugLog) = 0;
  virtual void Authenticate(std::function<void(bool success, const std::string& message)> cb) = 0;
  virtual bool IsAuthenticated() = 0;
  virtual void ShowLeaderboardsUI() = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ReportScore(const std::string& leaderboardId, int64_t score,
                           std::function<void(bool)> cb) = 0;
  virtual void ReportProgress(const std::string& achievementId, double progress,
                              std::function<void(bool)> cb) = 0;
  virtual void IncrementAchievement(const std::string& achievementId, int steps,
                                    std::function<void(bool)> cb) = 0;
  virtual void SignOut() = 0;
  // Opens a saved game; conflicts keep the most recently saved version.
  virtual void OpenSavedGame(const std::string& filename,
                             std::function<void(SavedGameStatus, const SavedGame&)> cb) = 0;
  virtual void ReadSavedGame(
      const SavedGame& game,
      std::function<void(SavedGameStatus, const std::vector<uint8_t>&)> cb) = 0;
  virtual void CommitSavedGame(const SavedGame& game, const std::vector<uint8_t>& data,
                               std::function<void(SavedGameStatus, const SavedGame&)> cb) = 0;
};

const char* StatusName(SavedGameStatus s);

class SimulatedGameServices;

GameServices& Get();
SimulatedGameServices& Simulated();
void Install(GameServices* impl);  // nullptr: back to the simulated one

}  // namespace sdk::gameservices
