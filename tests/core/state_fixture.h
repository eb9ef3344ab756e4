// A clean world for the game-state, progress-save and level-flow tests: a fresh runtime, a
// temporary persistent data folder, every game static at its start value, and the log and trace
// captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

namespace statetest {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = std::filesystem::temp_directory_path().string() + "/ballgame-state-XXXXXX";
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    dir_ = t;
    engine::AppSettings s;
    s.persistentDataPath = dir_;
    engine::Application::Configure(s);
    engine::Prefs::Close();
    engine::Runtime::Reset();
    StaticVariables::ResetStatics();
    Savepoints::ResetStatics();
    GameManager::ResetStatics();
    PlayerController::ResetStatics();
    engine::Log::SetSink(
        [this](engine::LogLevel l, const std::string& text) { logs_.emplace_back(l, text); });
    engine::Trace::SetSink(
        [this](const std::string& ev, const nlohmann::json& f) { events_.emplace_back(ev, f); });
  }

  void TearDown() override {
    engine::Runtime::Reset();
    engine::Log::SetSink({});
    engine::Trace::SetSink({});
    engine::Prefs::Close();
    engine::Application::Configure({});
    StaticVariables::ResetStatics();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string SavePath() const { return dir_ + "/SaveData.sd"; }

  std::vector<nlohmann::json> Events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (const auto& [e, f] : events_)
      if (e == ev) out.push_back(f);
    return out;
  }
  int ErrorsContaining(const std::string& part) const {
    int n = 0;
    for (const auto& [l, t] : logs_)
      if (l == engine::LogLevel::Error && t.find(part) != std::string::npos) ++n;
    return n;
  }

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
  std::string dir_;
  std::vector<std::pair<engine::LogLevel, std::string>> logs_;
  std::vector<std::pair<std::string, nlohmann::json>> events_;
};

inline std::vector<int> Items(const std::optional<engine::List<int>>& l) {
  return l ? l->items() : std::vector<int>{};
}

}  // namespace statetest
