// A test world for the shipped game scene: a temporary persistent folder, the repository's data
// folder, and the game's statics reset before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/save_data.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/app_folders.h"
#include "tests/support/game_statics.h"

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folders_.persistent().empty());
    engine::Runtime::Reset();
    ASSERT_TRUE(engine::SceneManager::UseDataFolder(BALLGAME_SOURCE_DIR "/data"));
  }
  void TearDown() override { engine::Runtime::Reset(); }

  // Loads the game scene with `levelsCompleted` in the progress file.
  static void LoadGame(int levelsCompleted) {
    SaveDataHandler::WriteProgressPreset({{"levelsCompleted", levelsCompleted}});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("BallGame_Iron"));
  }

  testsupport::AppFolders folders_{"ballgame-game", BALLGAME_SOURCE_DIR "/data"};
  testsupport::GameStatics statics_;
  const std::string& dir_ = folders_.persistent();
};
