// The hub's sign-in entry points: the social sign-in through the sign-in handler, and the game
// services (leaderboards, achievements, sign-in and sign-out) through their handler. Each does
// nothing while its handler is missing.
#include "services/hub/plugin_manager.h"
#include "services/bridge/bridge_manager.h"
#include "services/signin/google_play_games_handler.h"
#include "services/signin/login_handler.h"

namespace {
using Games = GooglePlayGamesHandler;
}  // namespace

void PluginManager::ReflectSignIn(engine::Reflector& r) {
  r.m("Login", &PluginManager::Login);
  r.m("ShowAcheivments", &PluginManager::ShowAcheivments);
  r.m("ShowLeaderboard", &PluginManager::ShowLeaderboard);
  r.m("UnlockAchievment", &PluginManager::UnlockAchievment);
  r.m("GoogleSignIn", &PluginManager::GoogleSignIn);
  r.m("GoogleSignInOnStart", &PluginManager::GoogleSignInOnStart);
}

void PluginManager::Login(LoginHandler::LoginType loginType) {
  if (LoginHandler* login = LoginHandler::Instance.get()) login->Login(loginType);
}

void PluginManager::ShowAcheivments() {
  if (Games* games = Games::Instance.get()) games->SignIn(Games::SignInType::ACHEIVMENTS);
}

void PluginManager::ShowLeaderboard() {
  if (Games* games = Games::Instance.get()) games->SignIn(Games::SignInType::LEADERBOARD);
}

void PluginManager::UnlockAchievment(const std::string& id) {
  if (Games* games = Games::Instance.get()) games->ReportProgress(id, 100.0);
}

void PluginManager::PushScoreToLeaderboard(const std::string& id, int64_t score) {
  if (Games* games = Games::Instance.get()) games->ReportScore(id, score);
}

void PluginManager::GoogleSignIn() {
  Games* games = Games::Instance.get();
  if (!games) return;
  if (games->isSignIn) {
    games->Logout();
  } else {
    games->SignIn(Games::SignInType::NONE);
  }
}

void PluginManager::GoogleSignInOnStart() {
  if (Games* games = Games::Instance.get()) games->SignIn(Games::SignInType::NONE);
}

// Passed on to the services-to-game bridge, which does nothing with it in this game.
void PluginManager::OnSignIn(bool isSignIn) {
  if (BridgeManager_Pelmora* bridge = BridgeManager_Pelmora::Instance.get()) {
    bridge->OnSignInEvent(isSignIn);
  }
}
void PluginManager::OnSignOut(bool isSignIn) { OnSignIn(isSignIn); }
