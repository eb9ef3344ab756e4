#include "menus/button_click_events.h"

#include "core/game_manager.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "engine/audio/audio_source.h"
#include "engine/core/state_dump.h"
#include "engine/scene/assets.h"
#include "menus/ball_selection_manager.h"
#include "menus/level_selection_manager.h"
#include "menus/menu_manager.h"

REGISTER_COMPONENT(ButtonClickEvents);
REGISTER_STATICS(ButtonClickEvents, &ButtonClickEvents::ReflectStatics);

namespace {
const char* const kButtonClip = "BUTTON";
const char* const kMenuButtonClip = "MENUBUTTON";
}  // namespace

void ButtonClickEvents::Awake() { Instance.Reset(this); }

// ---- menu scene ----

void ButtonClickEvents::PlayBtn_Pressed() {
  // The main menu leaves first, so that level selection plays its full entrance.
  MenuManager::Instance->Menuu_Go();
  MenuManager::Instance->LvlSel_Come();
}

void ButtonClickEvents::LvlsNumberIcon_Pressed() {
  MenuManager::Instance->LvlSel_Go();
  MenuManager::Is_BalSelPage = true;
  MenuManager::Instance->BallSelect_Come();
}

void ButtonClickEvents::UnlockLevelsBalls_Pressed() {
  LevelSelectionManager::Instance->CheckLocksLevels();
  BallSelectionManager::Instance->CheckBallLocks();
}

// ---- button clips ----

void ButtonClickEvents::PlayClip(const std::string& clip) {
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
  StaticVariables::Is_LoadedFromGame = true;
  GameManager::Instance->AllMayam();
}

void ButtonClickEvents::HomeBtn_Pressed() { GoHome(); }
void ButtonClickEvents::LevelFailHomePressed() { GoHome(); }
void ButtonClickEvents::LevelCompleteHomePressed() { GoHome(); }

// ---- declarations ----

void ButtonClickEvents::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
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
}

void ButtonClickEvents::ReflectStatics(engine::Reflector& r) { r.f("Instance", Instance); }

void ButtonClickEvents::ResetStatics() { Instance.Reset(); }
