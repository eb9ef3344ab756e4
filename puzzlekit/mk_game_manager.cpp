/*
 * Keeps the lives and level index of a run and turns the run operations into scene loads. Awake
 * publishes the first manager through instance, which the menu and the ball then read. ResetGame
 * changes numbers but loads nothing, so a new run needs StartGame after it.
 */
#include "puzzlekit/mk_game_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/state_dump.h"
#include "engine/scene/scene_manager.h"

REGISTER_COMPONENT(MKGameManager);

namespace {
// The run as the runner's state line shows it.
const bool kRunDump = [] {
  engine::StateDump::Register("MKGameManager", [] {
    // Looked up at each dump, because registration happens during static initialisation, before a
    // manager has been published.
    MKGameManager* gm = MKGameManager::instance.get();
    if (!gm) return nlohmann::json(nullptr);
    return nlohmann::json{{"currentScene", gm->currentScene}, {"playerLives", gm->playerLives}};
  });
  return true;
}();
}  // namespace

void MKGameManager::Reflect(engine::Reflector& r) {
  r.f("startingLives", startingLives);
  r.f("mainMenu", mainMenu);
  r.f("levels", levels);
  r.m("ResetGame", &MKGameManager::ResetGame);
  r.m("StartGame", &MKGameManager::StartGame);
  r.m("NextScene", &MKGameManager::NextScene);
  r.m("MainScene", &MKGameManager::MainScene);
}

void MKGameManager::Awake() {
  // A second manager leaves before it touches instance, so the lives and level of the current run
  // survive loading a scene that contains its own manager.
  if (MKGameManager* live = instance.get(); live && live != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance.Reset(this);
  engine::KeepAcrossLoads(&gameObject());
  currentScene = 0;
  playerLives = startingLives;
}

void MKGameManager::ResetGame() {
  currentScene = 0;
  playerLives = startingLives;
}

void MKGameManager::StartGame() {
  if (currentScene >= 0 && currentScene < static_cast<int>(levels.size()))
    engine::SceneManager::LoadScene(levels[currentScene]);
}

void MKGameManager::NextScene() {
  currentScene += 1;
  // With three levels, moving from index 1 loads levels[2], and moving on from index 2 loads the
  // menu.
  if (currentScene >= 0 && currentScene < static_cast<int>(levels.size())) {
    engine::SceneManager::LoadScene(levels[currentScene]);
  } else {
    engine::SceneManager::LoadScene(mainMenu);
  }
}

void MKGameManager::MainScene() { engine::SceneManager::LoadScene(mainMenu); }

void MKGameManager::PlayClick() {
  if (auto* click = GetComponent<engine::AudioSource>()) click->Play();
}
