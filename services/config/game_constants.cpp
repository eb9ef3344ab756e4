#include "services/config/game_constants.h"

#include "engine/app/application.h"

// Computed at each use: tests and the runner may point the persistent folder elsewhere between
// runs; within a run the value is the same every time.
std::string GameConstants_Pelmora::LocalGameDataPath() {
  return engine::Application::persistentDataPath() + "/GameData.dat";
}

std::string GameConstants::PERSISTENT_PATH() { return engine::Application::persistentDataPath(); }
