// The placement of a rewarded video: what the player gets when it pays out.
#pragma once

#include "engine/core/reflect.h"

enum class RewardType_Pelmora {
  Revive = 0,
  DoubleReward = 1,
  Coins = 2,
  Unlock = 3,
  WatchToResume = 4,
  CoinsInGame = 5,
  FreeGift = 6,
  FreeKey = 7,
  FreeSpin = 8,
  DailyBonus2XClaim = 9,
  Score2XClaim = 10,
  SkipMission = 11,
  FreeStuff = 12,
  WingsFree = 13,
  FreeCoins1000 = 14,
  GiftBox2XClaim = 15,
};

ENGINE_ENUM_NAMES(RewardType_Pelmora, "Revive", "DoubleReward", "Coins", "Unlock", "WatchToResume",
                  "CoinsInGame", "FreeGift", "FreeKey", "FreeSpin", "DailyBonus2XClaim",
                  "Score2XClaim", "SkipMission", "FreeStuff", "WingsFree", "FreeCoins1000",
                  "GiftBox2XClaim")

// The member's name ("Revive", ...), or its number as text when out of range.
std::string RewardTypeName(RewardType_Pelmora placement);
