// Scene files built with every component class of the game and the shipped prefabs and assets:
// a bad file is one clear error and leaves nothing behind. The input is the scene file "Fuzz"
// of a data folder whose prefabs, assets and resources are the shipped ones.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/net/web_request.h"
#include "engine/scene/scene_manager.h"
#include "fuzz/data_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& t = fuzz::MakeDataFolder("ballgame-fuzz-scene");
  for (const char* sub : {"prefabs", "assets", "resources"}) {
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::string(BALLGAME_SOURCE_DIR) + "/data/" + sub, t + "/" + sub,
                                 ec);
  }
  std::ofstream(t + "/scenes/index.json") << R"({"scenes": ["Fuzz"]})";
  // Scene data may name addresses: nothing leaves the machine.
  engine::net::SetOffline(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Runtime::Reset();
  std::ofstream(fuzz::DataFolder() + "/scenes/Fuzz.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::SceneManager::LoadSceneNow("Fuzz");
  return 0;
}
