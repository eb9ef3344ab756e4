// The stand-in for the social-network SDK, driven by the `social` settings (sdk/README.md).
// A planned answer "wait" holds the call until a step answers it ({"event": "login", ...}).
#pragma once

#include "sdk/common/waiting_answers.h"

#include <deque>
#include <mutex>

#include "sdk/common/settings.h"
#include "sdk/social/social.h"

namespace sdk::social {

struct SocialSettings {
  Timing timing{0, Thread::Main};
  bool initialized = false;  // the SDK is already initialised at start
  bool loggedIn = false;     // a user is already logged in at start
  std::string userId = "1000";
  std::string userName = "Player";
  Plan login{json("success")};  // "success", "cancel", "error", "wait"
  Plan share{json("success")};  // the same
  json graph = json::object();  // path -> answer (JSON value, raw text, or {"error": text})

  static SocialSettings FromJson(const json& j, const std::string& path = "sdk.social");
};

class SimulatedSocial final : public SocialNetwork {
 public:
  void Configure(const SocialSettings& s);
  void Configure(const json& j) { Configure(SocialSettings::FromJson(j)); }
  // Answers the oldest waiting call of a kind: {"event": "login"|"share", "answer": "cancel"}.
  bool Fire(const json& event);
  void Reset();

  bool IsInitialized() override;
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  bool IsLoggedIn() override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const LoginResult&)> callback) override;
  void GraphGet(const std::string& path, std::function<void(const GraphResult&)> callback) override;
  void SetShareDialogMode(ShareDialogMode mode) override;
  void ShareLink(const std::string& url, const std::string& title, const std::string& description,
                 const std::string& photoUrl,
                 std::function<void(const ShareResult&)> callback) override;
  void LogOut() override;
  void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                   const std::map<std::string, nlohmann::json>& parameters) override;

 private:
  using Answer = std::function<void(const json&)>;  // runs a call's callback with an answer
  void Answer_(const std::string& op, const json& planned, Answer answer);

  std::mutex m_;
  SocialSettings settings_;
  bool initialized_ = false;
  bool loggedIn_ = false;
  std::vector<std::string> permissions_;
  WaitingAnswers waiting_;
};

}  // namespace sdk::social
