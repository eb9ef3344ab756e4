// Scene files built with every component class of the game and the shipped prefabs and assets:
// a bad file is one clear error and leaves nothing behind. The input is the scene file "Fuzz"
// of a data folder whose prefabs, assets and resources are the shipped ones.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/net/web_request.h"
#include "engine/scene/scene_manager.h"

namespace {

namespace fs = std::filesystem;

std::string& Folder() {
  static std::string folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string t = fs::temp_directory_path().string() + "/ballgame-fuzz-scene-XXXXXX";
  if (!mkdtemp(t.data())) std::abort();
  Folder() = t;
  fs::create_directories(t + "/scenes");
  for (const char* sub : {"prefabs", "assets", "resources"}) {
    std::error_code ec;
    fs::create_directory_symlink(std::string(BALLGAME_SOURCE_DIR) + "/data/" + sub, t + "/" + sub,
                                 ec);
  }
  std::ofstream(t + "/scenes/index.json") << R"({"scenes": ["Fuzz"]})";
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  });
  engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
  // Scene data may name addresses: nothing leaves the machine.
  engine::net::SetOffline(true);
  engine::AppSettings settings;
  settings.persistentDataPath = t + "/persistent";
  settings.dataPath = t;
  engine::Application::Configure(settings);
  engine::SceneManager::UseDataFolder(t);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Runtime::Reset();
  std::ofstream(Folder() + "/scenes/Fuzz.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::SceneManager::LoadSceneNow("Fuzz");
  return 0;
}
