// The game core's process-wide state (its statics and singletons' instances) at start values
// when a test begins and again when it ends, so that no test sees another's level, counts or
// managers.
#pragma once

#include "core/camera_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "core/ui_manager.h"

namespace testsupport {

inline void ResetGameStatics() {
  StaticVariables::ResetStatics();
  Savepoints::ResetStatics();
  GameManager::ResetStatics();
  PlayerController::ResetStatics();
  uiManager::ResetStatics();
  CameraController::Instance.Reset();
}

struct GameStatics {
  GameStatics() { ResetGameStatics(); }
  ~GameStatics() { ResetGameStatics(); }
  GameStatics(const GameStatics&) = delete;
  GameStatics& operator=(const GameStatics&) = delete;
};

}  // namespace testsupport
