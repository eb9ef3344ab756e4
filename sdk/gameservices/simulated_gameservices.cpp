/*
 * Answers the game-services calls from memory and traces requests and results. Sign-in and
 * saved-game calls take their next planned answer under m_ and hand it to Answer_ with a closure;
 * a call planned as "wait" is held until Fire releases it by operation name. Score and progress
 * reports have no plan and depend on the signed-in flag. Closures that touch shared state lock m_
 * again, and the mutex is not recursive, so they must run after the requesting call has let go of
 * it. Caller callbacks run with m_ free, so they may call back into the service.
 */
#include "sdk/gameservices/simulated_gameservices.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace sdk::gameservices {

namespace {
// Allocated once and never deleted, so answers that captured this still find the object while the
// process shuts down.
SimulatedGameServices& Instance() {
  static SimulatedGameServices* s = new SimulatedGameServices();
  return *s;
}
// Not owned: Install only stores the pointer, so whoever passes an implementation keeps it alive
// while it is installed.
GameServices* g_installed = nullptr;

// Indexed by the numeric value of SavedGameStatus, so the order must match the enum.
constexpr const char* kStatusNames[] = {"success", "auth_error", "internal_error", "timeout"};

// Turns an answer back into the enum by its position in kStatusNames: "timeout" matches at index 3
// and gives TimeoutError. A value that matches none counts as InternalError.
SavedGameStatus StatusOf(const json& v) {
  for (int i = 0; i < 4; ++i)
    if (v == kStatusNames[i]) return static_cast<SavedGameStatus>(i);
  return SavedGameStatus::InternalError;
}
// Plans may also say "wait", which has no enum value and so no entry in kStatusNames.
void CheckStatus(const json& v, const std::string& path) {
  settings::OneOf(v, path, {"success", "auth_error", "internal_error", "timeout", "wait"});
}
void CheckAuth(const json& v, const std::string& path) {
  if (!v.is_boolean() && v != "wait") settings::Fail(path, "true, false or \"wait\"", v);
}

// Fields of extra are merged over the base, so an "op" key in it would replace the operation name.
void Emit(const std::string& op, json extra = json::object()) {
  json f = {{"op", op}};
  f.update(extra);
  engine::Trace::Emit("gameservices", std::move(f));
}
}  // namespace

const char* StatusName(SavedGameStatus s) { return kStatusNames[static_cast<int>(s)]; }

GameServices& Get() { return g_installed ? *g_installed : Instance(); }
SimulatedGameServices& Simulated() { return Instance(); }
void Install(GameServices* impl) { g_installed = impl; }

// Absent keys keep the struct's defaults. The path grows with the nesting, as in
// sdk.gameservices.saved.open, so that an error can name the exact setting.
GameServicesSettings GameServicesSettings::FromJson(const json& j, const std::string& path) {
  GameServicesSettings s;
  settings::CheckObject(j, path, {"latency", "thread", "auth", "auth_message", "saved"});
  settings::ReadTiming(j, path, s.timing);
  if (j.contains("auth")) s.auth = Plan::Read(j["auth"], path + ".auth", CheckAuth);
  if (j.contains("auth_message"))
    s.authMessage = settings::String(j["auth_message"], path + ".auth_message");
  if (j.contains("saved")) {
    const json& sv = j["saved"];
    std::string sp = path + ".saved";
    settings::CheckObject(sv, sp, {"open", "read", "commit", "games"});
    if (sv.contains("open")) s.open = Plan::Read(sv["open"], sp + ".open", CheckStatus);
    if (sv.contains("read")) s.read = Plan::Read(sv["read"], sp + ".read", CheckStatus);
    if (sv.contains("commit")) s.commit = Plan::Read(sv["commit"], sp + ".commit", CheckStatus);
    if (sv.contains("games")) {
      if (!sv["games"].is_object())
        settings::Fail(sp + ".games", "an object of texts", sv["games"]);
      for (auto it = sv["games"].begin(); it != sv["games"].end(); ++it)
        s.games[it.key()] = settings::String(it.value(), sp + ".games." + it.key());
    }
  }
  return s;
}

// Replaces the games map too, so texts committed earlier are lost; the sign-in state and waiting
// calls stay as they are.
void SimulatedGameServices::Configure(const GameServicesSettings& s) {
  std::lock_guard lock(m_);
  settings_ = s;
}

void SimulatedGameServices::Reset() {
  std::lock_guard lock(m_);
  settings_ = GameServicesSettings{};
  activated_ = authenticated_ = false;
  waiting_.Clear();
}

std::string SimulatedGameServices::SavedText(const std::string& filename) {
  std::lock_guard lock(m_);
  auto it = settings_.games.find(filename);
  return it == settings_.games.end() ? "" : it->second;
}

// Caller holds the lock.
void SimulatedGameServices::Answer_(const std::string& op, const json& planned, Answer answer) {
  // The op given here is the key that Fire later passes to Release, so both sides must spell it
  // alike.
  waiting_.Answer_(op, planned, std::move(answer), settings_.timing);
}

void SimulatedGameServices::Activate(bool debugLog) {
  std::lock_guard lock(m_);
  activated_ = true;
  Emit("activate", {{"debug_log", debugLog}});
}

void SimulatedGameServices::Authenticate(std::function<void(bool, const std::string&)> cb) {
  std::lock_guard lock(m_);
  Emit("authenticate");
  // The outcome is applied when the answer runs, so IsAuthenticated keeps its old value until
  // then.
  Answer_("authenticate", settings_.auth.Take(), [this, cb = std::move(cb)](const json& a) {
    bool ok = a.get<bool>();
    std::string message;
    {
      // The lock covers just this block and is gone before cb runs. The message is read this late
      // so that one set by Fire for this call is the one delivered.
      std::lock_guard lock(m_);
      authenticated_ = ok;
      message = settings_.authMessage;
    }
    Emit("authenticate_result", {{"success", ok}, {"message", message}});
    if (cb) cb(ok, message);
  });
}

bool SimulatedGameServices::IsAuthenticated() {
  std::lock_guard lock(m_);
  return authenticated_;
}

void SimulatedGameServices::ShowLeaderboardsUI() { Emit("show_leaderboards"); }
void SimulatedGameServices::ShowAchievementsUI() { Emit("show_achievements"); }

// Scores and progress succeed while the user is signed in.
void SimulatedGameServices::Report(const std::string& op, nlohmann::json fields,
                                   std::function<void(bool)> cb) {
  std::lock_guard lock(m_);
  Emit(op, fields);
  // Decided at the call: signing out before the result is delivered does not turn a success into a
  // failure.
  bool ok = authenticated_;
  Scheduler::Post(settings_.timing, [op, ok, cb = std::move(cb)] {
    Emit(op + "_result", {{"success", ok}});
    if (cb) cb(ok);
  });
}

void SimulatedGameServices::ReportScore(const std::string& leaderboardId, int64_t score,
                                        std::function<void(bool)> cb) {
  Report("report_score", {{"id", leaderboardId}, {"score", score}}, std::move(cb));
}

void SimulatedGameServices::ReportProgress(const std::string& achievementId, double progress,
                                           std::function<void(bool)> cb) {
  Report("report_progress", {{"id", achievementId}, {"progress", progress}}, std::move(cb));
}

void SimulatedGameServices::IncrementAchievement(const std::string& achievementId, int steps,
                                                 std::function<void(bool)> cb) {
  Report("increment", {{"id", achievementId}, {"steps", steps}}, std::move(cb));
}

void SimulatedGameServices::SignOut() {
  std::lock_guard lock(m_);
  authenticated_ = false;
  Emit("sign_out");
}

void SimulatedGameServices::OpenSavedGame(
    const std::string& filename, std::function<void(SavedGameStatus, const SavedGame&)> cb) {
  std::lock_guard lock(m_);
  Emit("open", {{"name", filename}});
  Answer_("open", settings_.open.Take(), [filename, cb = std::move(cb)](const json& a) {
    SavedGameStatus st = StatusOf(a);
    // A name with no stored text opens just as well. isOpen follows from the answer alone, and
    // later reads and commits check it.
    SavedGame g{filename, st == SavedGameStatus::Success};
    Emit("open_result", {{"name", filename}, {"status", StatusName(st)}});
    if (cb) cb(st, g);
  });
}

void SimulatedGameServices::ReadSavedGame(
    const SavedGame& game, std::function<void(SavedGameStatus, const std::vector<uint8_t>&)> cb) {
  std::lock_guard lock(m_);
  Emit("read", {{"name", game.filename}});
  Answer_("read", settings_.read.Take(), [this, game, cb = std::move(cb)](const json& a) {
    // A handle that is not open fails whatever the plan says, yet its planned answer has been used
    // up.
    SavedGameStatus st = game.isOpen ? StatusOf(a) : SavedGameStatus::InternalError;
    std::vector<uint8_t> bytes;
    if (st == SavedGameStatus::Success) {
      // SavedText takes m_ itself, so it is called without the lock. A game with no text gives
      // Success and zero bytes.
      std::string text = SavedText(game.filename);
      bytes.assign(text.begin(), text.end());
    }
    Emit("read_result",
         {{"name", game.filename}, {"status", StatusName(st)}, {"bytes", bytes.size()}});
    if (cb) cb(st, bytes);
  });
}

void SimulatedGameServices::CommitSavedGame(
    const SavedGame& game, const std::vector<uint8_t>& data,
    std::function<void(SavedGameStatus, const SavedGame&)> cb) {
  std::lock_guard lock(m_);
  Emit("commit", {{"name", game.filename}, {"bytes", data.size()}});
  Answer_("commit", settings_.commit.Take(), [this, game, data, cb = std::move(cb)](const json& a) {
    SavedGameStatus st = game.isOpen ? StatusOf(a) : SavedGameStatus::InternalError;
    // With another status the stored text stays as it was.
    if (st == SavedGameStatus::Success) {
      std::lock_guard lock(m_);
      settings_.games[game.filename] = std::string(data.begin(), data.end());
    }
    Emit("commit_result", {{"name", game.filename}, {"status", StatusName(st)}});
    if (cb) cb(st, game);
  });
}

bool SimulatedGameServices::Fire(const json& event) {
  try {
    settings::CheckObject(event, "sdk.gameservices", {"event", "answer", "message"});
    std::string op = settings::OneOf(event.value("event", json()), "sdk.gameservices.event",
                                     {"authenticate", "open", "read", "commit"});
    json answer;
    if (op == "authenticate") {
      answer = event.value("answer", json(true));
      if (!answer.is_boolean()) settings::Fail("sdk.gameservices.answer", "true or false", answer);
    } else {
      answer = event.value("answer", json("success"));
      settings::OneOf(answer, "sdk.gameservices.answer",
                      {"success", "auth_error", "internal_error", "timeout"});
    }
    std::lock_guard lock(m_);
    // Stored before Release so that the released sign-in picks it up; it also stays for later
    // sign-ins.
    if (event.contains("message"))
      settings_.authMessage = settings::String(event["message"], "sdk.gameservices.message");
    if (waiting_.Release(op, answer, settings_.timing.thread)) return true;
    engine::Log::Warning("game services: no " + op + " call is waiting for an answer");
    return false;
  } catch (const SettingsError& e) {
    engine::Log::Error(std::string("game services event not fired: ") + e.what());
    return false;
  }
}

}  // namespace sdk::gameservices
