/*
 * Turns button presses into fixed call sequences on the menu controller, the selection managers
 * and the game core, each reached through its static reference. Nothing is remembered here between
 * presses: what must outlive a scene change goes into StaticVariables, Savepoints or MenuManager's
 * page flags. The order inside a handler matters, because the screens' enter and leave methods
 * read and write those shared flags. Reflect registers the handlers under string names, including
 * the ones with empty bodies.
 */
#include "menus/button_click_events.h"

#include "core/audio_manager.h"
#include "core/camera_controller.h"
#include "core/game_manager.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "core/ui_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/state_dump.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_manager.h"
#include "menus/ball_selection_manager.h"
#include "menus/level_selection_manager.h"
#include "menus/menu_manager.h"
#include "services/hub/plugin_manager.h"

REGISTER_COMPONENT(ButtonClickEvents);
REGISTER_STATICS(ButtonClickEvents, &ButtonClickEvents::ReflectStatics);

namespace {
const char* const kButtonClip = "BUTTON";
const char* const kMenuButtonClip = "MENUBUTTON";
const char* const kGameScene = "BallGame_Iron";
}  // namespace

void ButtonClickEvents::Awake() { Instance.Reset(this); }

// ---- menu scene ----

void ButtonClickEvents::PlayBtn_Pressed() {
  // The main menu leaves first, so that level selection plays its full entrance.
  MenuManager::Instance->Menuu_Go();
  // Menuu_Go has just set Is_LevelSelPage, and LvlSel_Come moves in its title, list and buttons
  // only while that flag is true. Called the other way round from the main menu, only the level
  // icons, the blocker and the scroll would run.
  MenuManager::Instance->LvlSel_Come();
}

void ButtonClickEvents::LvlsNumberIcon_Pressed() {
  MenuManager::Instance->LvlSel_Go();
  // LvlSel_Go changes the menu and level page flags but not this one, so it is set here, before
  // the ball screen's entrance begins.
  MenuManager::Is_BalSelPage = true;
  MenuManager::Instance->BallSelect_Come();
}

void ButtonClickEvents::UnlockLevelsBalls_Pressed() {
  // The stored open-level count is read again for each button, so a count changed since the scene
  // started shows without a reload.
  LevelSelectionManager::Instance->CheckLocksLevels();
  BallSelectionManager::Instance->CheckBallLocks();
}

// ---- button clips ----

void ButtonClickEvents::PlayClip(const std::string& clip) {
  // Both lookups may return null. Each case logs the clip's name and returns, so a missing clip or
  // camera costs the sound but not the rest of the press.
  engine::AudioClip* sound = engine::Assets::Load<engine::AudioClip>(clip);
  if (!sound) {
    engine::Log::Error("ButtonClickEvents: no audio clip \"" + clip + "\"");
    return;
  }
  engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera");
  if (!camera) {
    engine::Log::Error("ButtonClickEvents: no object tagged MainCamera to play \"" + clip + "\" at");
    return;
  }
  engine::AudioSource::PlayClipAt(sound, camera->transform().position(), 1);
}

void ButtonClickEvents::Btn_Sound() { PlayClip(kButtonClip); }
void ButtonClickEvents::MenuBtn_Sound() { PlayClip(kMenuButtonClip); }
// This handler and the three below only play the click; they open nothing themselves.
void ButtonClickEvents::SharePressed() { PlayClip(kButtonClip); }
void ButtonClickEvents::Achievements() { PlayClip(kButtonClip); }
void ButtonClickEvents::LeaderBoard() { PlayClip(kButtonClip); }
void ButtonClickEvents::MoreGames_Pressed() { PlayClip(kButtonClip); }

// ---- game scene ----

void ButtonClickEvents::GoHome() {
  // A paused game runs again, so that the loading page's tweens and timed call go on.
  engine::Time::SetTimeScale(1);
  Savepoints::ResetToStart();
  GameManager::Instance->LoadLoadingPageTo_Menu();
  // A static outlives the scene change, so the menu scene can still tell that it was entered from
  // a game.
  StaticVariables::Is_LoadedFromGame = true;
  GameManager::Instance->AllMayam();
}

void ButtonClickEvents::HomeBtn_Pressed() { GoHome(); }
void ButtonClickEvents::LevelFailHomePressed() { GoHome(); }
void ButtonClickEvents::LevelCompleteHomePressed() { GoHome(); }

void ButtonClickEvents::ResumeBtn_Pressed() {
  // The clock runs again before the pause screen leaves, so that whatever PauseGo times in scaled
  // seconds can advance.
  engine::Time::SetTimeScale(1);
  GameManager::Instance->PauseGo();
}

void ButtonClickEvents::ReplayBtn_Pressed() {
  AudioManager::Instance->playButtonClickSound();
  GameManager::Instance->AllMayam();
  Savepoints::ResetToStart();
  // The services live in the start scene; a game scene started on its own has none.
  if (PluginManager* hub = PluginManager::Instance.get()) hub->ShowLevelFailedInterstitialAd();
  // The load comes last because the calls above work through objects of the running scene.
  engine::SceneManager::LoadScene(kGameScene);
}

void ButtonClickEvents::NextBtn_Pressed() { uiManager::instance->NextLevel(); }

void ButtonClickEvents::CloseBtnAtSavePoint_Pressed() {
  GameManager& level = GameManager::Instance.deref();
  level.AllMayam();
  // Both flags are set before LevelFail_M, so the failure runs with the level already marked as
  // started and failed.
  StaticVariables::Is_GameStart = true;
  StaticVariables::Is_LevelFailed = true;
  level.LevelFail_M();
  level.SavePoint_UI->SetActive(false);
  Savepoints::ResetToStart();
  // No second continue in this level.
  uiManager::instance->isNewLevel = false;
}

void ButtonClickEvents::CloseAtShareRate() {
  // MenuManager::Start reads this flag, opens level selection instead of the main menu, and clears
  // it, so the request holds for one menu start.
  StaticVariables::Is_ShowLevels = true;
  GameManager& level = GameManager::Instance.deref();
  level.LevelComplete_UI->SetActive(false);
  level.LoadLoadingPageTo_Menu();
  StaticVariables::Is_LoadedFromGame = true;
  Savepoints::ResetToStart();
}

void ButtonClickEvents::Camera_Btn_Pressed() { CameraController::Instance->SlideView(false, false); }

// ---- declarations ----

void ButtonClickEvents::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  // The strings are the lookup names, so a renamed method should keep its string here.
  r.m("PlayBtn_Pressed", &ButtonClickEvents::PlayBtn_Pressed);
  r.m("LvlsNumberIcon_Pressed", &ButtonClickEvents::LvlsNumberIcon_Pressed);
  r.m("UnlockLevelsBalls_Pressed", &ButtonClickEvents::UnlockLevelsBalls_Pressed);
  r.m("Btn_Sound", &ButtonClickEvents::Btn_Sound);
  r.m("MenuBtn_Sound", &ButtonClickEvents::MenuBtn_Sound);
  r.m("SharePressed", &ButtonClickEvents::SharePressed);
  r.m("Achievements", &ButtonClickEvents::Achievements);
  r.m("LeaderBoard", &ButtonClickEvents::LeaderBoard);
  r.m("MoreGames_Pressed", &ButtonClickEvents::MoreGames_Pressed);
  r.m("HomeBtn_Pressed", &ButtonClickEvents::HomeBtn_Pressed);
  r.m("LevelFailHomePressed", &ButtonClickEvents::LevelFailHomePressed);
  r.m("LevelCompleteHomePressed", &ButtonClickEvents::LevelCompleteHomePressed);
  r.m("ResumeBtn_Pressed", &ButtonClickEvents::ResumeBtn_Pressed);
  r.m("ReplayBtn_Pressed", &ButtonClickEvents::ReplayBtn_Pressed);
  r.m("NextBtn_Pressed", &ButtonClickEvents::NextBtn_Pressed);
  r.m("CloseBtnAtSavePoint_Pressed", &ButtonClickEvents::CloseBtnAtSavePoint_Pressed);
  r.m("CloseAtShareRate", &ButtonClickEvents::CloseAtShareRate);
  r.m("Camera_Btn_Pressed", &ButtonClickEvents::Camera_Btn_Pressed);
  // The six handlers from here on have empty bodies; registering them lets buttons bound to them
  // still find a method.
  r.m("ContinueBtnAtSavePoint_Pressed", &ButtonClickEvents::ContinueBtnAtSavePoint_Pressed);
  r.m("WatchVidGetCoins_Pressed", &ButtonClickEvents::WatchVidGetCoins_Pressed);
  r.m("UnlockLevelsBtn_Pressed", &ButtonClickEvents::UnlockLevelsBtn_Pressed);
  r.m("UnlockBallBtn_Pressed", &ButtonClickEvents::UnlockBallBtn_Pressed);
  r.m("DoubleReward_Pressed", &ButtonClickEvents::DoubleReward_Pressed);
  r.m("CloseBtnAtUnlockBall_Pressed", &ButtonClickEvents::CloseBtnAtUnlockBall_Pressed);
}

void ButtonClickEvents::ReflectStatics(engine::Reflector& r) { r.f("Instance", Instance); }

void ButtonClickEvents::ResetStatics() { Instance.Reset(); }
