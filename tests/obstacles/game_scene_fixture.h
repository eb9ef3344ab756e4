// A test world for the shipped game scene: a temporary persistent folder, the repository's data
// folder, and the game's statics reset before and after each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/save_data.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "core/ui_manager.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = std::filesystem::temp_directory_path().string() + "/ballgame-game-XXXXXX";
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    dir_ = t;
    engine::AppSettings s;
    s.persistentDataPath = dir_;
    s.dataPath = BALLGAME_SOURCE_DIR "/data";
    engine::Application::Configure(s);
    engine::Prefs::Close();
    engine::Runtime::Reset();
    ResetGame();
    ASSERT_TRUE(engine::SceneManager::UseDataFolder(BALLGAME_SOURCE_DIR "/data"));
  }

  void TearDown() override {
    engine::Runtime::Reset();
    ResetGame();
    engine::Prefs::Close();
    engine::Application::Configure({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void ResetGame() {
    StaticVariables::ResetStatics();
    Savepoints::ResetStatics();
    GameManager::ResetStatics();
    PlayerController::ResetStatics();
    uiManager::ResetStatics();
  }

  // Loads the game scene with `levelsCompleted` in the progress file.
  static void LoadGame(int levelsCompleted) {
    SaveDataHandler::WriteProgressPreset({{"levelsCompleted", levelsCompleted}});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("BallGame_Iron"));
  }

  std::string dir_;
};
