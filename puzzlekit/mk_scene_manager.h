// The flow of one kit scene: the kit's input lock, spawning the ball on a spawn point, the
// "3", "2", "1", "GO!" countdown, checkpoints, deaths, game over and the cleared level with
// their panels, and the lives label. One per kit scene, the menu scene included.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"

namespace engine {
class Text;
}
class MKPlayer;

// How the spawn point of a respawn is chosen.
enum class SpawnMethod { SpawnFurthest, SpawnRecent, RandomSpawn };

class MKSceneManager : public engine::Behaviour {
 public:
  static inline engine::Ref<MKSceneManager> instance;

  engine::Ref<MKPlayer> player;
  float floor = -10;
  SpawnMethod spawnMethod = SpawnMethod::SpawnFurthest;
  std::vector<engine::Ref<engine::GameObject>> spawnPoints;
  float deathPause = 2;
  std::string fallText;
  std::string gameOverText;
  std::string levelClearedText;
  // While set, the kit's objects and controls are frozen.
  bool inputLocked = true;
  // This is the kit's menu scene (set by MKMainMenu).
  bool mainMenu = false;

  void ResetScene(engine::GameObject* spawn);
  void HandleCheckpointPass(engine::GameObject* checkpoint);
  void HandlePlayerDeath();
  void HandleGameOver();
  void HandleLevelCleared();
  // Panel buttons: "Next Level" and the main-menu button.
  void OnButtonPress();
  void OnMenuButtonPress();

  engine::Routine StartScene();
  engine::Routine EndScene();
  engine::Routine EndGame();
  engine::Routine EndLevel();

  // The panel's current texts and buttons (the state dump and tests).
  std::string InfoText() const;
  std::string LivesText() const;
  bool OtherButtonShown() const;
  bool MenuButtonShown() const;
  int CurrentSpawnPoint() const { return currSpawnPoint; }

  void Awake() override;
  void Start() override;
  void Update() override;
  // Scene data: "player", "floor", "spawnMethod", "spawnPoints", "deathPause", "fallText",
  // "gameOverText", "levelClearedText"; by name: the handlers and the four routines.
  void Reflect(engine::Reflector& r) override;

 private:
  void Respawn();
  void SetInfo(const std::string& text);
  void PlaySource(size_t index);

  int currSpawnPoint = 0;
  std::mt19937 random{engine::Random::NextSeed()};
  bool done = false;
  engine::Ref<engine::Text> livesLabel, infoLabel, otherButtonText;
  engine::Ref<engine::GameObject> otherButton, menuButton;
};

ENGINE_ENUM_NAMES(SpawnMethod, "SpawnFurthest", "SpawnRecent", "RandomSpawn")
