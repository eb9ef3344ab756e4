// A fresh world for the services tests: a temporary persistent folder (preferences) and a
// temporary data folder that a test fills with scenes and text resources, the SDK stand-ins
// reset, the log and the trace captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "sdk/sdk.h"
#include "services/hub/plugin_manager.h"
#include "tests/support/app_folders.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders = std::make_unique<testsupport::AppFolders>("ballgame-services", data.path());
    engine::Runtime::Reset();
    sdk::Reset();
    capture = std::make_unique<testsupport::Capture>();
  }
  void TearDown() override {
    capture.reset();
    sdk::Reset();
    engine::Runtime::Reset();
    folders.reset();
  }

  // Writes the scene list and each scene ({"objects": [...]}) and points the engine at them.
  void Scenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::string list;
    for (const auto& [name, objects] : scenes) {
      list += (list.empty() ? "\"" : ", \"") + name + "\"";
      data.Write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
    }
    data.Write("scenes/index.json", "{\"scenes\": [" + list + "]}");
    ASSERT_TRUE(engine::SceneManager::UseDataFolder(data.path()));
  }

  // The hub's object "PluginManager" with the hub switched off (no start-up runs); the test
  // adds the services it needs to the hub's object.
  PluginManager* AddIdleHub() {
    PluginManager* hub = engine::GameObject::Create("PluginManager")->AddComponent<PluginManager>();
    hub->set_enabled(false);
    return hub;
  }

  void Frames(int n = 1) { engine::Runtime::Get().Run(n, 1.0f / 60.0f); }

  std::vector<std::string> Errors() const { return capture->Errors(); }
  std::vector<nlohmann::json> Events(const std::string& ev) const { return capture->Events(ev); }

  testsupport::TempDir data{"ballgame-services-data"};
  std::unique_ptr<testsupport::AppFolders> folders;
  std::unique_ptr<testsupport::Capture> capture;
};
