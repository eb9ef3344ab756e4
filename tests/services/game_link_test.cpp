// The hooks back into the game: a registered hook runs; an unset one only warns.
#include <gtest/gtest.h>

#include "services/bridge/game_link.h"
#include "tests/support/capture.h"

TEST(GameLinkTest, ARegisteredHookRunsAndAnUnsetOneOnlyWarns) {
  GameLink::Reset();
  testsupport::Capture capture;
  GameLink::Run(GameLink::Get().RewardMultiplierCoins, "RewardMultiplierCoins");
  ASSERT_EQ(capture.Logs().size(), 1u);
  EXPECT_EQ(capture.Logs()[0].first, engine::LogLevel::Warning);
  EXPECT_NE(capture.Logs()[0].second.find("RewardMultiplierCoins"), std::string::npos);

  int runs = 0;
  GameLink::Get().RewardMultiplierCoins = [&runs] { ++runs; };
  GameLink::Run(GameLink::Get().RewardMultiplierCoins, "RewardMultiplierCoins");
  EXPECT_EQ(runs, 1);
  GameLink::Reset();
  EXPECT_FALSE(GameLink::Get().RewardMultiplierCoins);
}
