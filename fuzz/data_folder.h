// The data folder of a fuzz target that loads scenes or resources: made in the temporary folder
// when the target starts and removed when it exits; the application's data and persistent paths
// and the scene loader point into it, and log lines are dropped (bad input logs by design).
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"

namespace fuzz {

inline std::string& DataFolder() {
  static std::string folder;
  return folder;
}

// Makes the folder (its name begins with `prefix`), with an empty "scenes" folder in it.
inline const std::string& MakeDataFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::string t = fs::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
  if (!mkdtemp(t.data())) std::abort();
  DataFolder() = t;
  fs::create_directories(t + "/scenes");
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(DataFolder(), ec);
  });
  engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
  engine::AppSettings settings;
  settings.persistentDataPath = t + "/persistent";
  settings.dataPath = t;
  engine::Application::Configure(settings);
  engine::SceneManager::UseDataFolder(t);
  return DataFolder();
}

}  // namespace fuzz
