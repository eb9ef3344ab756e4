// The kit's run: the remaining lives and the index of the current level in the scene-set list
// of level scenes. Created once by the first kit scene that holds one, kept across scene loads;
// one in a later scene destroys its own object at creation.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

class MKGameManager : public engine::Behaviour {
 public:
  static inline engine::Ref<MKGameManager> instance;

  int startingLives = 3;
  std::string mainMenu;
  std::vector<std::string> levels;
  int currentScene = 0;
  int playerLives = 0;

  void ResetGame();
  void StartGame();
  void NextScene();
  void MainScene();
  // The button click (the manager's audio source).
  void PlayClick();

  void Awake() override;
  // Scene data: "startingLives", "mainMenu", "levels"; by name: the four run operations.
  void Reflect(engine::Reflector& r) override;
};
