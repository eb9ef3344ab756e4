/*
 * Drives the sample game and menu pages and a one-shot run of hub calls. On the game page,
 * StartGame resets the timer, Update adds the frame time until the limit is passed, and
 * GameCompleted then stops the timer, shows its page and asks for an advert. ShowPopup does the
 * page switching, and pausing works through the global time scale. Menu operations pass straight
 * to the hub. A missing hub skips the call, in some places with an error line.
 */
#include "services/samples/sample_pages.h"

#include <charconv>

#include "engine/scene/scene_manager.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/signin/login_handler.h"

REGISTER_COMPONENT(Dummy_GameManagerHandler);
REGISTER_COMPONENT(Dummy_MenuPageHandler);
REGISTER_COMPONENT(CheckList);

namespace {

constexpr const char* kMenuScene = "MenuScene";
constexpr const char* kGameScene = "GameScene";
// ShowPopup compares these with the object names in the scene; an object renamed there no longer
// matches and stays hidden.
constexpr const char* kCompletedPage = "GameCompleted_UI";
constexpr const char* kFailedPage = "GameFailed_UI";
constexpr const char* kPausePage = "pausePage_UI";

// The hub, or an error line naming the page and what it could not do.
PluginManager* Hub(const engine::Component* page, const char* what) {
  // Returns null after logging, so callers can test the result in the `if` that uses it. `what`
  // must read well before "skipped".
  PluginManager* hub = PluginManager::Instance.get();
  if (!hub) engine::Log::Error(engine::Describe(page) + ": no PluginManager; " + what + " skipped");
  return hub;
}

// A number as the platform shows it by default: the shortest text that reads back as the
// same single-precision value ("15", "0.016666668").
std::string Shown(float value) {
  // 32 characters hold the shortest form of any float. to_chars writes no end mark, so the string
  // is built from the two pointers.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

// ---- Dummy_GameManagerHandler ----

void Dummy_GameManagerHandler::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("text", text);
  r.f("isTimeStart", isTimeStart);
  r.f("UI", UI);
  r.m("StartGame", &Dummy_GameManagerHandler::StartGame);
  r.m("StartTimer", &Dummy_GameManagerHandler::StartTimer);
  r.m("StopTimer", &Dummy_GameManagerHandler::StopTimer);
  r.m("GameCompleted", &Dummy_GameManagerHandler::GameCompleted);
  r.m("GameFailed", &Dummy_GameManagerHandler::GameFailed);
  r.m("ShowPopup", &Dummy_GameManagerHandler::ShowPopup);
  r.m("Pause", &Dummy_GameManagerHandler::Pause);
  r.m("Home", &Dummy_GameManagerHandler::Home);
  r.m("playAgain", &Dummy_GameManagerHandler::playAgain);
}

void Dummy_GameManagerHandler::Start() {
  StartGame();
  // Home does not restore the time scale after a pause, so a new game sets it itself.
  engine::Time::SetTimeScale(1);
}

void Dummy_GameManagerHandler::Update() {
  if (!isTimeStart) return;
  // While paused the time scale is 0 and the frame time with it, so the timer holds its value
  // although isTimeStart stays true.
  timeValue += engine::Time::deltaTime();
  if (text) text->SetText(Shown(timeValue));
  // Strictly greater: at exactly 15 the game goes on, and a step from 14.99 to 15.006 ends it.
  // GameCompleted clears isTimeStart, so this happens once per game.
  if (timeValue > kPlaySeconds) GameCompleted();
}

void Dummy_GameManagerHandler::StartGame() {
  StartTimer();
  // Requested at the start of play, well before GameCompleted or GameFailed asks to show one.
  if (PluginManager* hub = Hub(this, "the interstitial request")) hub->RequestInterstitial();
}

void Dummy_GameManagerHandler::StartTimer() {
  timeValue = 0;
  isTimeStart = true;
}

void Dummy_GameManagerHandler::StopTimer() { isTimeStart = false; }

void Dummy_GameManagerHandler::GameCompleted() {
  isTimeStart = false;
  ShowPopup(kCompletedPage);
  if (PluginManager* hub = Hub(this, "the level-completed interstitial")) {
    hub->ShowLevelCompletedInterstitialAd();
  }
}

// The timer never leads here; the method is reached through its registered name.
void Dummy_GameManagerHandler::GameFailed() {
  isTimeStart = false;
  ShowPopup(kFailedPage);
  if (PluginManager* hub = Hub(this, "the level-failed interstitial")) {
    hub->ShowLevelFailedInterstitialAd();
  }
}

void Dummy_GameManagerHandler::ShowPopup(const std::string& pageName) {
  for (const auto& page : UI) {
    // Sets every page on each call, so the one shown before is hidden without being remembered. A
    // name that matches nothing hides them all. The empty test keeps a page with an empty name
    // hidden for "".
    if (engine::GameObject* g = page.get()) g->SetActive(!pageName.empty() && g->name() == pageName);
  }
}

void Dummy_GameManagerHandler::Pause() {
  // The time scale is itself the paused state, with no separate flag: the first press takes it
  // from 1 to 0, the next back to 1. Comparing with 0 exactly works because Pause sets exactly 0.
  if (engine::Time::timeScale() == 0) {
    engine::Time::SetTimeScale(1);
    ShowPopup("");
  } else {
    engine::Time::SetTimeScale(0);
    ShowPopup(kPausePage);
  }
}

void Dummy_GameManagerHandler::Home() { engine::SceneManager::LoadScene(kMenuScene); }

void Dummy_GameManagerHandler::playAgain() {
  ShowPopup("");
  StartGame();
  // The button may be pressed while paused; without this the new timer would stay at 0.
  engine::Time::SetTimeScale(1);
}

// ---- Dummy_MenuPageHandler ----

void Dummy_MenuPageHandler::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.m("Play", &Dummy_MenuPageHandler::Play);
  r.m("MoreGames", &Dummy_MenuPageHandler::MoreGames);
  r.m("Share", &Dummy_MenuPageHandler::Share);
  r.m("SharePopup", &Dummy_MenuPageHandler::SharePopup);
  r.m("RatePopup", &Dummy_MenuPageHandler::RatePopup);
  r.m("FacebookShare", &Dummy_MenuPageHandler::FacebookShare);
}

void Dummy_MenuPageHandler::Start() {
  // Requests the video that FacebookShare later shows.
  if (PluginManager* hub = Hub(this, "the rewarded video request")) hub->RequestRewardedVideoAd();
}

void Dummy_MenuPageHandler::Play() { engine::SceneManager::LoadScene(kGameScene); }

void Dummy_MenuPageHandler::MoreGames() {
  if (PluginManager* hub = PluginManager::Instance.get()) hub->MoreGames();
}

void Dummy_MenuPageHandler::Share() {
  if (PluginManager* hub = PluginManager::Instance.get()) hub->NativeShare(NativeShare::COMMON);
}

void Dummy_MenuPageHandler::SharePopup(int /*levelNumber*/) {
  if (PluginManager* hub = PluginManager::Instance.get()) hub->ShowSharePopUp(kShareLevel);
}

void Dummy_MenuPageHandler::RatePopup(int /*levelNumber*/) {
  if (PluginManager* hub = PluginManager::Instance.get()) hub->ShowRatePopUp(kRateLevel);
}

void Dummy_MenuPageHandler::FacebookShare() {
  // The two steps are independent: a missing login handler is logged and the video is still asked
  // for.
  if (LoginHandler* login = LoginHandler::Instance.get()) {
    login->SignOut();
  } else {
    engine::Log::Error(engine::Describe(this) + ": no LoginHandler; sign-out skipped");
  }
  if (PluginManager* hub = Hub(this, "the rewarded video")) {
    hub->ShowRewardedVideoAd(RewardType_Pelmora::DoubleReward);
  }
}

// ---- CheckList ----

void CheckList::Start() {
  PluginManager* hub = Hub(this, "the check list");
  if (!hub) return;
  // One hub test covers the whole run. The calls follow each other within a single Start, with no
  // wait for the requested advert to load before the show calls.
  hub->RequestInterstitial();
  hub->ShowLevelCompletedInterstitialAd();
  hub->ShowLevelFailedInterstitialAd();
  hub->ShowPauseToHomeInterstitalAd();
  hub->ShowRewardedVideoAd(RewardType_Pelmora::DoubleReward);
  hub->SetReachedPage(AnalyticsHandler_Pelmora::Page::Game_Page);
  engine::Log::Info("CheckList: current date and time " + hub->CurrentDateTime().ToString());
}
