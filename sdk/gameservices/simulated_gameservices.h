// The stand-in for the game-services SDK, driven by the `gameservices` settings (sdk/README.md).
// Saved games live in memory (seeded by the settings); a commit replaces the stored bytes.
// A planned answer "wait" holds the call until a step answers it ({"event": "authenticate", ...}).
#pragma once

#include "sdk/common/waiting_answers.h"

#include <deque>
#include <map>
#include <mutex>

#include "sdk/common/settings.h"
#include "sdk/gameservices/gameservices.h"

namespace sdk::gameservices {

struct GameServicesSettings {
  Timing timing{0, Thread::Main};
  Plan auth{json(true)};  // true, false or "wait"
  std::string authMessage;
  Plan open{json("success")};    // "success", "auth_error", "internal_error", "timeout", "wait"
  Plan read{json("success")};    // the same
  Plan commit{json("success")};  // the same
  std::map<std::string, std::string> games;  // saved game name -> its text

  static GameServicesSettings FromJson(const json& j, const std::string& path = "sdk.gameservices");
};

class SimulatedGameServices final : public GameServices {
 public:
  void Configure(const GameServicesSettings& s);
  void Configure(const json& j) { Configure(GameServicesSettings::FromJson(j)); }
  // Answers the oldest waiting call of a kind: {"event": "authenticate", "answer": true,
  // "message": "..."}, {"event": "open"|"read"|"commit", "answer": "success"}.
  bool Fire(const json& event);
  void Reset();
  // The stored text of a saved game ("" when none).
  std::string SavedText(const std::string& filename);

  void Activate(bool debugLog) override;
  void Authenticate(std::function<void(bool, const std::string&)> cb) override;
  bool IsAuthenticated() override;
  void ShowLeaderboardsUI() override;
  void ShowAchievementsUI() override;
  void ReportScore(const std::string& leaderboardId, int64_t score,
                   std::function<void(bool)> cb) override;
  void ReportProgress(const std::string& achievementId, double progress,
                      std::function<void(bool)> cb) override;
  void IncrementAchievement(const std::string& achievementId, int steps,
                            std::function<void(bool)> cb) override;
  void SignOut() override;
  void OpenSavedGame(const std::string& filename,
                     std::function<void(SavedGameStatus, const SavedGame&)> cb) override;
  void ReadSavedGame(const SavedGame& game,
                     std::function<void(SavedGameStatus, const std::vector<uint8_t>&)> cb) override;
  void CommitSavedGame(const SavedGame& game, const std::vector<uint8_t>& data,
                       std::function<void(SavedGameStatus, const SavedGame&)> cb) override;

 private:
  using Answer = std::function<void(const json&)>;
  void Answer_(const std::string& op, const json& planned, Answer answer);
  void Report(const std::string& op, nlohmann::json fields, std::function<void(bool)> cb);

  std::mutex m_;
  GameServicesSettings settings_;
  bool activated_ = false;
  bool authenticated_ = false;
  WaitingAnswers waiting_;
};

}  // namespace sdk::gameservices
