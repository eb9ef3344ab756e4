// A clean world for the game-state, progress-save and level-flow tests: a fresh runtime, a
// temporary persistent data folder, every game static at its start value, and the log and trace
// captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/save_data.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/storage/prefs.h"
#include "tests/support/app_folders.h"
#include "tests/support/capture.h"
#include "tests/support/game_statics.h"

namespace statetest {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folders_.persistent().empty());
    engine::Runtime::Reset();
  }
  void TearDown() override { engine::Runtime::Reset(); }

  std::string SavePath() const { return dir_ + "/SaveData.sd"; }

  std::vector<nlohmann::json> Events(const std::string& ev) const { return capture_.Events(ev); }
  int ErrorsContaining(const std::string& part) const { return capture_.ErrorsContaining(part); }

  // A progress-save handler created the way a scene creates it: fields first, then creation.
  SaveDataHandler* MakeHandler(const SaveData& sceneRecord = {}) {
    engine::Runtime::Get().BeginBatch();
    GameObject* g = engine::GameObject::Create("SaveDataHandler");
    auto* h = g->AddComponent<SaveDataHandler>();
    h->SaveData = sceneRecord;
    engine::Runtime::Get().EndBatch();
    return h;
  }

  static engine::GameObject* Tagged(const std::string& name, const std::string& tag,
                                    engine::Vector3 at = {}) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->SetTag(tag);
    g->transform().SetPosition(at);
    return g;
  }

  using GameObject = engine::GameObject;
  testsupport::AppFolders folders_{"ballgame-state"};
  testsupport::GameStatics statics_;
  const std::string& dir_ = folders_.persistent();
  testsupport::Capture capture_;
};

inline std::vector<int> Items(const std::optional<engine::List<int>>& l) {
  return l ? l->items() : std::vector<int>{};
}

}  // namespace statetest
