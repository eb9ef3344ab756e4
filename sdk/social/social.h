// The social-network SDK as the services layer sees it: initialise and activate the app, log in
// with read permissions, graph GET requests, share a link, log out, app events.
// Answers arrive later (never inside the call), on the main thread unless the settings say
// otherwise. Callbacks may outlive their caller: capture weak references (engine::Ref).
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace sdk::social {

struct LoginResult {
  bool cancelled = false;
  std::string error;  // empty: no error
  std::string userId;
  std::vector<std::string> grantedPermissions;
};

struct GraphResult {
  std::string error;      // empty: the request succeeded
  std::string rawResult;  // the answer's JSON text
};

struct ShareResult {
  bool cancelled = false;
  std::string error;
  std::string postId;
};

enum class ShareDialogMode { Automatic, Native, Web };

class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;
  virtual bool IsInitialized() = 0;
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const LoginResult&)> callback) = 0;
  virtual void GraphGet(const std::string& path,
                        std::function<void(const GraphResult&)> callback) = 0;
  virtual void SetShareDialogMode(ShareDialogMode mode) = 0;
  virtual void ShareLink(const std::string& url, const std::string& title,
                         const std::string& description, const std::string& photoUrl,
                         std::function<void(const ShareResult&)> callback) = 0;
  virtual void LogOut() = 0;
  // An app event; `valueToSum` and `parameters` are optional.
  virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                           const std::map<std::string, nlohmann::json>& parameters) = 0;
};

class SimulatedSocial;

SocialNetwork& Get();
SimulatedSocial& Simulated();
void Install(SocialNetwork* impl);  // nullptr: back to the simulated one

}  // namespace sdk::social
