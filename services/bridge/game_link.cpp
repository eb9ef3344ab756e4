#include "services/bridge/game_link.h"

#include "engine/core/log.h"

GameLink& GameLink::Get() {
  static GameLink link;
  return link;
}

void GameLink::Run(const Hook& hook, const std::string& name) {
  if (!hook) {
    engine::Log::Warning("GameLink: no game hook " + name + " is registered; nothing done");
    return;
  }
  hook();
}

void GameLink::Reset() { Get() = GameLink{}; }
