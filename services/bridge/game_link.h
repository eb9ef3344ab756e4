// The services' way back into the game: a few hooks that the game core registers when its
// managers are created (the services never include the game). A hook that nobody registered
// writes one warning line and does nothing. Main thread only.
#pragma once

#include <functional>
#include <string>

struct GameLink {
  using Hook = std::function<void()>;

  Hook OnContinueCheckpoint;   // the level goes on at its last save point (rewarded Revive)
  Hook RewardMultiplierCoins;  // the level-complete multiplier is paid (rewarded Coins)
  Hook playButtonClickSound;   // the game's button click

  // The hooks in use (one per process).
  static GameLink& Get();
  // Runs `hook`; without one, a warning line naming `name`.
  static void Run(const Hook& hook, const std::string& name);
  // Clears every hook (tests).
  static void Reset();
};
