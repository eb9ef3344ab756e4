// A fresh world for the services tests: a temporary persistent folder (preferences) and a
// temporary data folder that a test fills with scenes and text resources, the SDK stand-ins
// reset, the log and the trace captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "sdk/sdk.h"
#include "tests/engine/scene_test_support.h"

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppSettings s;
    s.persistentDataPath = persistent.path;
    s.dataPath = data.path;
    engine::Application::Configure(s);
    engine::Prefs::Close();
    engine::Runtime::Reset();
    sdk::Reset();
    capture = std::make_unique<scenetest::Capture>();
  }
  void TearDown() override {
    capture.reset();
    sdk::Reset();
    engine::Runtime::Reset();
    engine::Prefs::Close();
    engine::Application::Configure({});
  }

  // Writes the scene list and each scene ({"objects": [...]}) and points the engine at them.
  void Scenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::string list;
    for (const auto& [name, objects] : scenes) {
      list += (list.empty() ? "\"" : ", \"") + name + "\"";
      data.Write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
    }
    data.Write("scenes/index.json", "{\"scenes\": [" + list + "]}");
    ASSERT_TRUE(engine::SceneManager::UseDataFolder(data.path));
  }

  void Frames(int n = 1) { engine::Runtime::Get().Run(n, 1.0f / 60.0f); }

  std::vector<std::string> Errors() const { return capture->Errors(); }
  std::vector<nlohmann::json> Events(const std::string& ev) const { return capture->Events(ev); }

  scenetest::TempDir persistent;
  scenetest::TempDir data;
  std::unique_ptr<scenetest::Capture> capture;
};
