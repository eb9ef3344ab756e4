/*
 * Simulates a social network whose calls trace themselves at once and answer later. Login, share
 * and init go through the waiting answers, where a step can release a held login or share; graph
 * requests are posted straight to the scheduler. One mutex guards the settings, the login state
 * and the waiting calls, because answers may run on another thread. Each answer updates the state
 * under the lock, lets go of it, then traces the result and runs the caller's callback.
 */
#include "sdk/social/simulated_social.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace sdk::social {

namespace {
SimulatedSocial& Instance() {
  // Allocated once and never deleted, so answers that captured `this` do not outlive it, even
  // during static destruction at exit.
  static SimulatedSocial* s = new SimulatedSocial();
  return *s;
}
SocialNetwork* g_installed = nullptr;

void CheckResult(const json& v, const std::string& path) {
  settings::OneOf(v, path, {"success", "cancel", "error", "wait"});
}
// Leaves out "wait", which CheckResult accepts: a step that answers a held call has to settle it.
void CheckAnswer(const json& v, const std::string& path) {
  settings::OneOf(v, path, {"success", "cancel", "error"});
}

// Fields in `extra` are merged over the base, so an "op" in there would replace the first
// argument.
void Emit(const std::string& op, json extra = json::object()) {
  json f = {{"op", op}};
  f.update(extra);
  engine::Trace::Emit("social", std::move(f));
}
}  // namespace

SocialNetwork& Get() { return g_installed ? *g_installed : Instance(); }
SimulatedSocial& Simulated() { return Instance(); }
void Install(SocialNetwork* impl) { g_installed = impl; }

SocialSettings SocialSettings::FromJson(const json& j, const std::string& path) {
  SocialSettings s;
  settings::CheckObject(
      j, path,
      {"latency", "thread", "initialized", "logged_in", "user", "login", "share", "graph"});
  settings::ReadTiming(j, path, s.timing);
  if (j.contains("initialized"))
    s.initialized = settings::Bool(j["initialized"], path + ".initialized");
  if (j.contains("logged_in")) s.loggedIn = settings::Bool(j["logged_in"], path + ".logged_in");
  if (j.contains("user")) {
    const json& u = j["user"];
    settings::CheckObject(u, path + ".user", {"id", "name"});
    if (u.contains("id")) s.userId = settings::String(u["id"], path + ".user.id");
    if (u.contains("name")) s.userName = settings::String(u["name"], path + ".user.name");
  }
  if (j.contains("login")) s.login = Plan::Read(j["login"], path + ".login", CheckResult);
  if (j.contains("share")) s.share = Plan::Read(j["share"], path + ".share", CheckResult);
  if (j.contains("graph")) {
    // Must be an object because GraphGet looks answers up by path as a key.
    if (!j["graph"].is_object()) settings::Fail(path + ".graph", "an object of paths", j["graph"]);
    s.graph = j["graph"];
  }
  return s;
}

void SimulatedSocial::Configure(const SocialSettings& s) {
  // Replaces the settings and both state flags together, but leaves granted permissions and
  // waiting calls alone; only Reset clears those.
  std::lock_guard lock(m_);
  settings_ = s;
  initialized_ = s.initialized;
  loggedIn_ = s.loggedIn;
}

void SimulatedSocial::Reset() {
  std::lock_guard lock(m_);
  settings_ = SocialSettings{};
  initialized_ = loggedIn_ = false;
  permissions_.clear();
  waiting_.Clear();
}

// Caller holds the lock.
void SimulatedSocial::Answer_(const std::string& op, const json& planned, Answer answer) {
  waiting_.Answer_(op, planned, std::move(answer), settings_.timing);
}

bool SimulatedSocial::IsInitialized() {
  std::lock_guard lock(m_);
  return initialized_;
}

void SimulatedSocial::Init(std::function<void()> onInitComplete) {
  std::lock_guard lock(m_);
  Emit("init");
  // There is no plan for init, so a null one is passed and the answer's value is ignored.
  Answer_("init", json(), [this, cb = std::move(onInitComplete)](const json&) {
    {
      // The inner block ends the lock before the callback runs. std::mutex is not recursive, so a
      // callback that calls IsInitialized would otherwise deadlock.
      std::lock_guard lock(m_);
      initialized_ = true;
    }
    Emit("init_result");
    if (cb) cb();
  });
}

void SimulatedSocial::ActivateApp() { Emit("activate"); }

bool SimulatedSocial::IsLoggedIn() {
  std::lock_guard lock(m_);
  return loggedIn_;
}

void SimulatedSocial::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                               std::function<void(const LoginResult&)> callback) {
  std::lock_guard lock(m_);
  Emit("login", {{"permissions", permissions}});
  // Take runs under the lock, as it uses the shared plan; each login call takes its own entry when
  // it is made, not when it is answered.
  Answer_("login", settings_.login.Take(),
          [this, permissions, cb = std::move(callback)](const json& a) {
            LoginResult r;
            std::string answer = a.get<std::string>();
            {
              std::lock_guard lock(m_);
              // Only success changes the stored state, and it replaces the earlier permissions
              // instead of adding to them. After "cancel" or "error" a user who was logged in
              // stays so.
              if (answer == "success") {
                loggedIn_ = true;
                permissions_ = permissions;
                r.userId = settings_.userId;
                r.grantedPermissions = permissions;
              } else if (answer == "cancel") {
                r.cancelled = true;
              } else {
                r.error = "Login failed";
              }
            }
            Emit("login_result", {{"result", answer}});
            if (cb) cb(r);
          });
}

void SimulatedSocial::GraphGet(const std::string& path,
                               std::function<void(const GraphResult&)> callback) {
  std::lock_guard lock(m_);
  Emit("graph", {{"path", path}});
  // The contains test keeps operator[] from inserting a null entry for an unknown path. The answer
  // is copied, so a later Configure does not change a request under way.
  json planned = settings_.graph.contains(path) ? settings_.graph[path] : json();
  Scheduler::Post(settings_.timing, [path, planned, cb = std::move(callback)] {
    GraphResult r;
    // Null means failure, whether the path is missing or was configured as null. Text is passed on
    // unquoted, and an object holding just a string "error" becomes an error. Anything else is
    // serialised: {"error": "x", "code": 1} has two keys, so it arrives as raw JSON, not as a
    // failure.
    if (planned.is_null()) {
      r.error = "no answer for " + path;
    } else if (planned.is_string()) {
      r.rawResult = planned.get<std::string>();
    } else if (planned.is_object() && planned.size() == 1 && planned.contains("error") &&
               planned["error"].is_string()) {
      r.error = planned["error"].get<std::string>();
    } else {
      r.rawResult = planned.dump();
    }
    json f = {{"path", path}};
    if (!r.error.empty()) f["error"] = r.error;
    Emit("graph_result", f);
    if (cb) cb(r);
  });
}

void SimulatedSocial::SetShareDialogMode(ShareDialogMode mode) {
  // Indexed by the enum's value, so the order here must match ShareDialogMode: Web is 2 and gives
  // "web".
  const char* names[] = {"automatic", "native", "web"};
  Emit("share_mode", {{"mode", names[static_cast<int>(mode)]}});
}

void SimulatedSocial::ShareLink(const std::string& url, const std::string& title,
                                const std::string& description, const std::string& photoUrl,
                                std::function<void(const ShareResult&)> callback) {
  std::lock_guard lock(m_);
  Emit("share",
       {{"url", url}, {"title", title}, {"description", description}, {"photo", photoUrl}});
  // Takes no lock and captures no `this`, since a share answer changes no state of the object.
  Answer_("share", settings_.share.Take(), [cb = std::move(callback)](const json& a) {
    ShareResult r;
    std::string answer = a.get<std::string>();
    if (answer == "success") {
      r.postId = "post-1";
    } else if (answer == "cancel") {
      r.cancelled = true;
    } else {
      r.error = "Share failed";
    }
    Emit("share_result", {{"result", answer}});
    if (cb) cb(r);
  });
}

void SimulatedSocial::LogOut() {
  std::lock_guard lock(m_);
  loggedIn_ = false;
  permissions_.clear();
  Emit("logout");
}

void SimulatedSocial::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                  const std::map<std::string, nlohmann::json>& parameters) {
  {
    // The lock covers just the flag; the event is built from the arguments alone.
    std::lock_guard lock(m_);
    if (!initialized_) {
      // The real SDK refuses events before initialisation; the caller must test first.
      engine::Log::Error("social network: app event \"" + name + "\" before initialisation");
      return;
    }
  }
  json f = {{"kind", "social"}, {"name", name}, {"params", json::object()}};
  if (valueToSum) f["value"] = *valueToSum;
  for (const auto& [k, v] : parameters) f["params"][k] = v;
  engine::Trace::Emit("analytics", std::move(f));
}

bool SimulatedSocial::Fire(const json& event) {
  try {
    settings::CheckObject(event, "sdk.social", {"event", "answer"});
    std::string op =
        settings::OneOf(event.value("event", json()), "sdk.social.event", {"login", "share"});
    // A step without "answer" means success: {"event": "login"} completes the oldest held login.
    json answer = event.value("answer", json("success"));
    CheckAnswer(answer, "sdk.social.answer");
    std::lock_guard lock(m_);
    // Uses the configured thread but not the latency. False means no call of this kind was
    // waiting, which is reported as a warning and not as an unreadable event.
    if (waiting_.Release(op, answer, settings_.timing.thread)) return true;
    engine::Log::Warning("social network: no " + op + " call is waiting for an answer");
    return false;
  } catch (const SettingsError& e) {
    engine::Log::Error(std::string("social event not fired: ") + e.what());
    return false;
  }
}

}  // namespace sdk::social
