// Shared game state: the coin total and its event, the one-instance base, the save-point
// registry's start placement and the statics dump.
#include <gtest/gtest.h>

#include "engine/core/state_dump.h"
#include "tests/core/state_fixture.h"
#include "tests/support/expect_vector.h"

using engine::Vector3;

namespace statetest {
namespace {

using testsupport::ExpectNear;

using GameStateTest = StateTest;

TEST_F(GameStateTest, EveryCoinTotalWriteRaisesTheEventEvenWithoutAChange) {
  SaveData start;
  start.TotalCoinsCollected = 40;
  MakeHandler(start);
  // Creating the handler may write files of its own, so the later check compares with the count
  // from here.
  size_t writes = Events("file").size();
  std::vector<int> seen;
  StaticVariables::UpdateTextData.Subscribe([&] { seen.push_back(1); });
  StaticVariables::UpdateTextData.Subscribe([&] { seen.push_back(2); });

  // Writes back the value just read. Subscribers are told all the same, so they cannot take the
  // event as a sign of a new total.
  StaticVariables::SetTotalCoinsCollected(StaticVariables::TotalCoinsCollected());
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));  // once each, in subscription order
  StaticVariables::SetTotalCoinsCollected(55);
  EXPECT_EQ(Singleton<SaveDataHandler>::Instance->SaveData.TotalCoinsCollected, 55);
  EXPECT_EQ(StaticVariables::TotalCoinsCollected(), 55);
  // Two writes times two subscribers.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(Events("file").size(), writes);  // changed in memory only
}

// The total is kept in the save handler, and this test makes none. Reading and writing both throw
// instead of giving 0 or dropping the value.
TEST_F(GameStateTest, TheCoinTotalWithoutAHandlerIsAScriptError) {
  EXPECT_THROW(StaticVariables::TotalCoinsCollected(), engine::ScriptError);
  EXPECT_THROW(StaticVariables::SetTotalCoinsCollected(1), engine::ScriptError);
}

TEST_F(GameStateTest, ASecondHandlerDestroysItselfAndTheFirstStays) {
  SaveDataHandler* first = MakeHandler();
  // A mark that only the first handler carries, to show that the second did not replace its data.
  first->SaveData.levelsCompleted = 7;
  SaveDataHandler* second = MakeHandler();
  GameObject* secondObject = &second->gameObject();
  // Taken while the second object still exists; after the tick, second and secondObject must not
  // be used any more.
  engine::Ref<GameObject> gone(secondObject);
  engine::Runtime::Get().Tick(1 / 60.f);
  EXPECT_FALSE(gone);
  ASSERT_TRUE(Singleton<SaveDataHandler>::Instance);
  EXPECT_EQ(Singleton<SaveDataHandler>::Instance.get(), first);
  EXPECT_EQ(first->SaveData.levelsCompleted, 7);
}

// A level with a start object and three save points, and the ball where the scene put it.
class StartPlacementTest : public StateTest {
 protected:
  // All tagged objects are made before the registry, whose Start looks for them. Save-point flags
  // must be set before this call. The ball's (9, 9, 9) is no marker's place, so an unmoved ball
  // can be told apart.
  void BuildLevel(bool withStart = true) {
    ball = Tagged("Ball", "Player", {9, 9, 9});
    if (withStart) Tagged("Start", "SaveBall", {0, 0, 1});
    Tagged("SP1", "SavePoint1", {0, 0, 10});
    Tagged("SP2", "SavePoint2", {0, 0, 20});
    Tagged("SP3", "SavePoint3", {0, 0, 30});
    GameObject::Create("Registry")->AddComponent<Savepoints>();
    engine::Runtime::Get().Tick(1 / 60.f);  // Start: the placement
  }
  GameObject* ball = nullptr;
};

TEST_F(StartPlacementTest, TheFlagsThatSurviveTheReloadPickThePlace) {
  struct Case {
    const char* name;
    bool sp1, sp2, sp3, none;
    Vector3 want;
  };
  // A single save-point flag picks its object and no flag picks the start. With two or three flags
  // at once no case fits, and the ball is not moved.
  const Case cases[] = {
      {"no flag: the start object", false, false, false, false, {0, 0, 1}},
      {"save point 2", false, true, false, false, {0, 0, 20}},
      {"save point 3", false, false, true, false, {0, 0, 30}},
      {"1 and 3: where the scene put it", true, false, true, false, {9, 9, 9}},
      {"all three: where the scene put it", true, true, true, false, {9, 9, 9}},
      {"passed the start again", false, false, false, true, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the level of the row before, so that lookups by tag or name find only this row's
    // objects. The flags are set after the reset and before the level is built, because building
    // it clears noSavePoints.
    engine::Runtime::Reset();
    Savepoints::savepoint1 = c.sp1;
    Savepoints::savepoint2 = c.sp2;
    Savepoints::savepoint3 = c.sp3;
    Savepoints::noSavePoints = c.none;
    BuildLevel();
    ExpectNear(ball->transform().position(), c.want, 1e-4f);
    EXPECT_FALSE(Savepoints::noSavePoints);  // cleared at the registry's creation
    // The registry's static reference has to follow to the new level instead of keeping the object
    // of the row before.
    EXPECT_EQ(Savepoints::savePointObj2.get(), GameObject::Find("SP2"));
  }
}

TEST_F(StartPlacementTest, ALevelWithoutAStartObjectLeavesTheBallInPlace) {
  // No flag is set, so the start object would be the place to go. With none in the level its
  // reference stays null and the ball is left alone.
  BuildLevel(false);
  ExpectNear(ball->transform().position(), {9, 9, 9}, 1e-4f);
  EXPECT_FALSE(Savepoints::savePointObj);
}

// The runner's state line: every class holding game statics, by class and field name.
TEST_F(GameStateTest, TheStaticsDumpByClassAndFieldName) {
  // One value is changed in each of the four classes, so the dump must read the live statics. The
  // others, such as LevelStarsNew and Is_OnGround, show their start values.
  StaticVariables::Is_LevelComplete = true;
  GameManager::LEVELCOINS = 12;
  Savepoints::savepoint2 = true;
  PlayerController::CoinsCount = 4;
  nlohmann::json s = engine::StateDump::Statics();
  EXPECT_EQ(s["StaticVariables"]["Is_LevelComplete"], true);
  EXPECT_EQ(s["StaticVariables"]["LevelStarsNew"], "0000000000");
  EXPECT_EQ(s["GameManager"]["LEVELCOINS"], 12);
  EXPECT_EQ(s["Savepoints"]["savepoint2"], true);
  // An empty object reference still has its key in the dump, with JSON null as the value.
  EXPECT_TRUE(s["Savepoints"]["savePointObj"].is_null());
  EXPECT_EQ(s["PlayerController"]["CoinsCount"], 4);
  EXPECT_EQ(s["PlayerController"]["Is_OnGround"], false);
}

}  // namespace
}  // namespace statetest
