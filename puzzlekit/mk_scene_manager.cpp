/*
 * Runs a kit scene as a chain of routines started by name. Start calls Respawn, which goes through
 * ResetScene to the StartScene countdown, and that clears inputLocked; EndScene, EndGame and
 * EndLevel set it again, and EndScene leads back to Respawn. EndGame and EndLevel wait on the
 * shared flag done, which OnButtonPress sets. Labels and buttons are looked up by object name in
 * Start, and the code that uses them copes with missing ones.
 */
#include "puzzlekit/mk_scene_manager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/state_dump.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "puzzlekit/checkpoints.h"
#include "puzzlekit/kit.h"
#include "puzzlekit/mk_game_manager.h"
#include "puzzlekit/mk_player.h"

using engine::GameObject;

REGISTER_COMPONENT(MKSceneManager);

namespace {
constexpr float kCountdownStep = 1.0f;
constexpr float kSpawnClearance = 0.1f;

engine::Text* LabelOf(const char* name) {
  GameObject* g = GameObject::Find(name);
  return g ? g->GetComponent<engine::Text>() : nullptr;
}

void Show(const engine::Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}

// The panel as the runner's state line shows it.
const bool kPanelDump = [] {
  // Registered during static initialisation, before a scene manager need exist, so the callback
  // looks the instance up on each call and reports JSON null without one.
  engine::StateDump::Register("MKSceneManager", [] {
    MKSceneManager* sm = MKSceneManager::instance.get();
    if (!sm) return nlohmann::json(nullptr);
    return nlohmann::json{{"inputLocked", sm->inputLocked},
                          {"currSpawnPoint", sm->CurrentSpawnPoint()},
                          {"info", sm->InfoText()},
                          {"lives", sm->LivesText()},
                          {"otherButton", sm->OtherButtonShown()},
                          {"menuButton", sm->MenuButtonShown()}};
  });
  return true;
}();
}  // namespace

void MKSceneManager::Reflect(engine::Reflector& r) {
  r.f("player", player);
  r.f("floor", floor);
  r.f("spawnMethod", spawnMethod);
  r.f("spawnPoints", spawnPoints);
  r.f("deathPause", deathPause);
  r.f("fallText", fallText);
  r.f("gameOverText", gameOverText);
  r.f("levelClearedText", levelClearedText);
  r.m("ResetScene", &MKSceneManager::ResetScene);
  r.m("HandleCheckpointPass", &MKSceneManager::HandleCheckpointPass);
  r.m("HandlePlayerDeath", &MKSceneManager::HandlePlayerDeath);
  r.m("HandleGameOver", &MKSceneManager::HandleGameOver);
  r.m("HandleLevelCleared", &MKSceneManager::HandleLevelCleared);
  r.m("OnButtonPress", &MKSceneManager::OnButtonPress);
  r.m("OnMenuButtonPress", &MKSceneManager::OnMenuButtonPress);
  r.m("StartScene", &MKSceneManager::StartScene);
  r.m("EndScene", &MKSceneManager::EndScene);
  r.m("EndGame", &MKSceneManager::EndGame);
  r.m("EndLevel", &MKSceneManager::EndLevel);
}

void MKSceneManager::Awake() {
  // A manager that wakes while another still holds the slot does not replace it.
  if (!instance) instance.Reset(this);
}

void MKSceneManager::Start() {
  currSpawnPoint = 0;
  if (spawnPoints.empty()) {
    engine::Log::Error("You have not setup any spawn points for this scene!");
  } else {
    // Respawning before the label lookup works because StartScene waits a full step before it
    // writes its first text.
    Respawn();
  }
  livesLabel.Reset(LabelOf("smLivesLabel"));
  infoLabel.Reset(LabelOf("smInfoLabel"));
  otherButtonText.Reset(LabelOf("smButtonText"));
  otherButton.Reset(GameObject::Find("smOtherButton"));
  menuButton.Reset(GameObject::Find("smMainMenuButton"));
  if (!livesLabel || !infoLabel || !otherButtonText || !otherButton || !menuButton) {
    engine::Log::Error(
        "MKSceneManager: the scene lacks one of \"smLivesLabel\", \"smInfoLabel\", "
        "\"smButtonText\", \"smOtherButton\", \"smMainMenuButton\"");
  }
  Show(otherButton, false);
  Show(menuButton, false);
}

void MKSceneManager::Update() {
  if (!livesLabel) return;
  livesLabel->SetText("");
  if (MKGameManager* gm = MKGameManager::instance.get(); gm && !mainMenu)
    livesLabel->SetText("Lives: " + std::to_string(gm->playerLives));
}

void MKSceneManager::Respawn() {
  if (spawnPoints.empty()) return;
  if (spawnMethod == SpawnMethod::RandomSpawn) {
    // Both bounds are inclusive, hence size - 1. The empty list has to be turned away first, as it
    // would give an upper bound of -1.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(spawnPoints.size()) - 1);
    currSpawnPoint = pick(random);
  }
  if (currSpawnPoint < 0 || currSpawnPoint >= static_cast<int>(spawnPoints.size())) return;
  ResetScene(spawnPoints[currSpawnPoint].get());
}

void MKSceneManager::ResetScene(GameObject* spawn) {
  MKPlayer* ball = player.get();
  if (!ball) return;
  if (!spawn) {
    engine::Log::Error("MKSceneManager.ResetScene: the spawn point is missing");
    return;
  }
  float a = kit::HalfHeight(ball->gameObject());
  float b = kit::HalfHeight(*spawn);
  ball->Stop();
  // The offset puts the ball's bottom just above the spawn object's bottom, given positions at the
  // centres. For half heights 0.5 (ball) and 1 (spawn) it is 0.5 - 1 + 0.1 = -0.4, so the ball's
  // bottom lies 0.9 below the spawn's centre and 0.1 above its base.
  ball->Reposition(spawn, {0, a - b + kSpawnClearance, 0});
  ball->dead = false;
  // Happens on each respawn, the first one included, so the kit objects are back in their saved
  // state before the countdown begins.
  IPCheckpointManager::RestoreCheckpointState();
  StartRoutine("StartScene");
}

// The lock opens four seconds after the start: one silent step, then one step for each of the
// three digits. The sounds go by component order on this object, the first audio source for the
// digits and the second for "GO!".
engine::Routine MKSceneManager::StartScene() {
  co_await engine::WaitSeconds{kCountdownStep};
  for (const char* tick : {"3", "2", "1"}) {
    SetInfo(tick);
    PlaySource(0);
    co_await engine::WaitSeconds{kCountdownStep};
  }
  SetInfo("GO!");
  PlaySource(1);
  // Sampled right before the lock opens, so tilt is measured from how the device is held at that
  // moment.
  if (MKPlayer* ball = player.get()) ball->zeroAc = engine::Input::acceleration();
  inputLocked = false;
  co_await engine::WaitSeconds{kCountdownStep};
  // A death in this second has put its own text up; that one stays.
  if (InfoText() == "GO!") SetInfo("");
}

void MKSceneManager::HandleCheckpointPass(GameObject* checkpoint) {
  auto it = std::find_if(spawnPoints.begin(), spawnPoints.end(),
                         [checkpoint](const auto& s) { return s.get() == checkpoint; });
  if (it == spawnPoints.end()) {
    engine::Log::Error("MKSceneManager: checkpoint '" +
                       (checkpoint ? checkpoint->name() : std::string("(none)")) +
                       "' is not in the spawn point list; ignored");
    return;
  }
  int index = static_cast<int>(it - spawnPoints.begin());
  // SpawnFurthest moves forward only: with point 2 current, passing 1 or 2 changes nothing and
  // passing 3 is taken. SpawnRecent takes any listed point, even the current one again.
  // RandomSpawn ignores checkpoints, since Respawn draws a new index anyway.
  if (spawnMethod == SpawnMethod::SpawnRecent ||
      (spawnMethod == SpawnMethod::SpawnFurthest && currSpawnPoint < index)) {
    currSpawnPoint = index;
    // Saved together with the new index, so a later respawn restores the objects as they were when
    // this point was reached.
    IPCheckpointManager::SaveCheckpointState();
  }
}

void MKSceneManager::HandlePlayerDeath() { StartRoutine("EndScene"); }
void MKSceneManager::HandleGameOver() { StartRoutine("EndGame"); }
void MKSceneManager::HandleLevelCleared() { StartRoutine("EndLevel"); }

// With the default deathPause of 2 the controls come back six seconds after the death: the pause,
// then the four seconds of StartScene.
engine::Routine MKSceneManager::EndScene() {
  inputLocked = true;
  SetInfo(fallText);
  co_await engine::WaitSeconds{deathPause};
  SetInfo("");
  Respawn();
}

engine::Routine MKSceneManager::EndGame() {
  inputLocked = true;
  SetInfo(gameOverText);
  Show(menuButton, true);
  // Cleared before the wait, or a button press from earlier would end it at once.
  // OnMenuButtonPress does not set the flag; it leaves through MainScene instead.
  done = false;
  co_await engine::WaitUntil{[this] { return done; }};
  SetInfo("");
}

engine::Routine MKSceneManager::EndLevel() {
  inputLocked = true;
  SetInfo(levelClearedText);
  if (MKPlayer* ball = player.get()) ball->ClearLevel();
  Show(menuButton, true);
  if (MKGameManager* gm = kit::Game("MKSceneManager")) {
    // With five levels, scenes 0 to 3 offer the next level. Scene 4 is the last, so the run is
    // reset and only the menu button shows.
    if (gm->currentScene < static_cast<int>(gm->levels.size()) - 1) {
      if (otherButtonText) otherButtonText->SetText("Next Level");
      Show(otherButton, true);
    } else {
      gm->ResetGame();
    }
  }
  done = false;
  co_await engine::WaitUntil{[this] { return done; }};
  SetInfo("");
  // The game manager is fetched again because the wait can last any time, and a pointer from
  // before it might no longer hold.
  if (MKGameManager* gm = kit::Game("MKSceneManager")) gm->NextScene();
}

void MKSceneManager::OnButtonPress() {
  if (MKGameManager* gm = kit::Game("MKSceneManager")) gm->PlayClick();
  // Set even without a game manager, so the waiting routine still goes on.
  done = true;
}

void MKSceneManager::OnMenuButtonPress() {
  MKGameManager* gm = kit::Game("MKSceneManager");
  if (!gm) return;
  gm->PlayClick();
  // No lives left (the last one lost, or a run that started with none): a fresh run.
  if (gm->playerLives <= 0) gm->ResetGame();
  gm->MainScene();
}

std::string MKSceneManager::InfoText() const { return infoLabel ? infoLabel->text() : ""; }
std::string MKSceneManager::LivesText() const { return livesLabel ? livesLabel->text() : ""; }
bool MKSceneManager::OtherButtonShown() const { return otherButton && otherButton->activeSelf(); }
bool MKSceneManager::MenuButtonShown() const { return menuButton && menuButton->activeSelf(); }

void MKSceneManager::SetInfo(const std::string& text) {
  if (infoLabel) infoLabel->SetText(text);
}

void MKSceneManager::PlaySource(size_t index) {
  auto sources = gameObject().GetComponents<engine::AudioSource>();
  // An object with fewer audio sources than the index asks for stays silent.
  if (index < sources.size()) sources[index]->Play();
}
