// The obstacle prefabs of the data folder: every family loads, and the obstacle levels hold every
// piece of their families, running without errors.
#include <set>

#include "engine/scene/scene_loader.h"
#include "tests/obstacles/pingpong_fixture.h"

namespace obstacletest {
namespace {

// Instantiates two level prefabs and compares the component type names found under them with what
// they should hold, then lets each run to 20 s of game time and expects no logged errors. Level4
// is held against this hand-kept list. Level5 needs no list: the family prefabs, instantiated
// alone, supply the names. A name missing from the level fails; extra types and repeated pieces
// don't.
const char* const kPieces[] = {
    "LiftToFroLvl2",        "MeveStep",         "MoveSinglePlate",  "MovePlateTen",
    "SinglePlateToFroLvl2", "ZdirMovePlate",    "StagesUpDown",     "MoveToandFro",
    "ScaleObject",          "BoxesScaleAi",     "RotToFroBall21",   "RotToFroBall23",
    "RotToFroLvl22",        "RotToFroLvl22A",   "RotToFroLvl3",     "RotateToFro_LevelFive",
    "RotateAxeToandFro",    "RollingToFro",     "GlobeRotates",     "StepsMovingThreadT",
    "StepsMovingThread",    "MoveThreadPlates", "ThreadsStepsMove", "StepsPianoMove",
    "platesmove",           "StepsToandFro",    "SeaSawMove",       "Platesmovewithboxe",
    "SinglePalteMoveLvl5",  "BoxesUpDown",      "RotateHorizon",    "SeaSawLvl3",
    "TwoSidesHammerHit",    "HammerLeftRight",  "HammerRotate",     "LightPoleMove",
    "StartingGateAnim",     "AxeBladeRotate",   "StageAnim",        "FanWeight",
    "DirectionPing",        "LaserShoot"};

class ObstaclePrefabsTest : public PiecesTest {
 protected:
  // The test framework calls only this override, so the base SetUp, which resets the runtime, has
  // to be called from it.
  void SetUp() override {
    PiecesTest::SetUp();
    engine::SceneFiles::Forget();
  }
};

TEST_F(ObstaclePrefabsTest, TestLevelHoldsEveryPieceAndRuns) {
  GameObject* level = nullptr;
  ASSERT_NO_THROW(level = engine::Instantiate(engine::SceneFiles::PrefabTemplate("Level4")));
  ASSERT_NE(level, nullptr);
  std::set<std::string> found;
  for (auto* c : level->GetComponentsInChildren<engine::Component>(true))
    found.insert(c->TypeName());
  for (const char* piece : kPieces) EXPECT_TRUE(found.count(piece)) << piece;
  for (const char* family : {"Movers", "RollingSpheres", "Rows", "Hammers", "Spinners"})
    EXPECT_NE(level->transform().Find(family), nullptr) << family;
  RunTo(20);
  // The text after << is evaluated only when the check fails, so front() is never reached on an
  // empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The fifth level is made of the gate, hazard, prop and car families: every piece of each
// family prefab stands in it, and it runs without errors.
TEST_F(ObstaclePrefabsTest, FifthLevelHoldsEveryGateHazardPropAndCar) {
  auto typesOf = [](GameObject* g) {
    std::set<std::string> types;
    for (auto* c : g->GetComponentsInChildren<engine::Component>(true)) types.insert(c->TypeName());
    return types;
  };
  GameObject* level = engine::Instantiate(engine::SceneFiles::PrefabTemplate("Level5"));
  ASSERT_NE(level, nullptr);
  std::set<std::string> inLevel = typesOf(level);
  for (const char* family : {"KeyGates", "Hazards", "Props", "AICars"}) {
    ASSERT_NE(level->transform().Find(family), nullptr) << family;
    GameObject* alone = engine::Instantiate(engine::SceneFiles::PrefabTemplate(family));
    for (const std::string& type : typesOf(alone)) EXPECT_TRUE(inLevel.count(type)) << type;
    // The lone copy has to go at once, or it would run beside the level in the 20 s below. It
    // can't influence inLevel, which was filled before the copy existed.
    engine::DestroyImmediate(alone);
  }
  RunTo(20);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace obstacletest
