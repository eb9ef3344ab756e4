// Key gates: open at start, shut in front of the ball while a key is missing (showing the key
// hint), open for it with all keys (blocking collider off at once), and the simpler level-one
// gate that touches neither collider nor hint.
#include "obstacles/gates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "tests/support/capture.h"

using engine::GameObject;
using engine::Runtime;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class GateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    GameManager::ResetStatics();
    // The level manager on an inactive holder: only its key hint is used here.
    GameObject* holder = GameObject::Create("GameManager");
    holder->SetActive(false);
    auto* gm = holder->AddComponent<GameManager>();
    GameManager::Instance = gm;
    key = GameObject::Create("KeyHint");
    key->SetActive(false);
    gm->Key = key;
    ball = GameObject::Create("Ball");
    ball->SetTag("Player");
  }
  void TearDown() override {
    GameManager::ResetStatics();
    Runtime::Reset();
  }

  // A gate component on a trigger object with a moving `Gate` child at local y 0.
 public:
  template <class G>
  G* MakeGate(bool withCollider = true) {
    GameObject* root = GameObject::Create("GateTrigger");
    gate = GameObject::Create("Gate");
    gate->transform().SetParent(&root->transform(), false);
    if (withCollider) blocker = gate->AddComponent<engine::BoxCollider>();
    G* g = root->AddComponent<G>();
    g->Gate = gate;
    return g;
  }

  static void Seconds(float s) { Runtime::Get().Run(static_cast<int>(s / kFrame + 0.5f), kFrame); }
  float GateY() const { return gate->transform().localPosition().y; }

  testsupport::LoggedLines errors;
  GameObject* key = nullptr;
  GameObject* ball = nullptr;
  GameObject* gate = nullptr;
  engine::Component* blocker = nullptr;
};

}  // namespace

// Every key gate starts open: a spring to its open height after 0.2 s over 0.75 s; a ball
// arriving with a key missing shuts it to its closed height in 0.5 s. One fresh world a gate.
namespace {

struct GateCase {
  const char* name;
  KeyGate* (*make)(GateTest&);
  float open, closed;
};

template <class G>
KeyGate* Make(GateTest& t) {
  return t.MakeGate<G>();
}

const GateCase kGateCases[] = {
    {"GateLevelTwo", Make<GateLevelTwo>, -16, 7},
    {"GateLevelThree", Make<GateLevelThree>, -30, -7},
    {"GateLevelFour", Make<GateLevelFour>, -64.5f, -41},
    {"GateLevelFive", Make<GateLevelFive>, -18.5f, 2.25f},
    {"GateLevelSix", Make<GateLevelSix>, -233.7f, -210.7f},
    {"GateLevelSeven", Make<GateLevelSeven>, -112, -90},
    {"GateLevelEight", Make<GateLevelEight>, -248, -260},
    {"GateLevelNine", Make<GateLevelNine>, -248, -225},
    {"GateLevelTen", Make<GateLevelTen>, -50, -21.5f},
};

class EachGate : public GateTest, public ::testing::WithParamInterface<GateCase> {};

}  // namespace

TEST_P(EachGate, OpensAtStartAndShutsToItsOwnHeight) {
  const GateCase& c = GetParam();
  KeyGate* g = c.make(*this);
  Seconds(0.15f);  // still waiting out the 0.2 s delay
  EXPECT_FLOAT_EQ(GateY(), 0);
  Seconds(0.85f);
  EXPECT_NEAR(GateY(), c.open, 1e-3f);
  g->Entered(*ball);
  Seconds(0.25f);  // linear: half way
  EXPECT_NEAR(GateY(), (c.open + c.closed) / 2, std::abs(c.closed - c.open) * 0.05f);
  Seconds(0.3f);
  EXPECT_NEAR(GateY(), c.closed, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(KeyGates, EachGate, ::testing::ValuesIn(kGateCases),
                         [](const ::testing::TestParamInfo<GateCase>& i) {
                           return std::string(i.param.name);
                         });

// The level-eight gate shuts downwards, 12 below its open height.
TEST_F(GateTest, LevelEightShutsTwelveBelowItsOpenHeight) {
  GateLevelEight* g = MakeGate<GateLevelEight>();
  Seconds(1);
  g->Entered(*ball);
  Seconds(0.6f);
  EXPECT_NEAR(GateY(), -248 - 12.0f, 1e-3f);
}

// Key missing: shut and hint shown; leave: hint hidden; back with all keys: the spring open
// waits 0.2 s, the blocking collider is off at once and the hint hides.
TEST_F(GateTest, ShutWithAKeyMissingOpenWithAllKeys) {
  GateLevelTwo* g = MakeGate<GateLevelTwo>();
  Seconds(1);
  g->Entered(*ball);
  EXPECT_TRUE(key->activeSelf());
  Seconds(0.6f);
  EXPECT_NEAR(GateY(), 7, 1e-3f);
  g->Exited(*ball);
  EXPECT_FALSE(key->activeSelf());

  GameManager::AllKeysCollected = true;
  key->SetActive(true);
  g->Entered(*ball);
  EXPECT_FALSE(blocker->enabled());
  EXPECT_FALSE(key->activeSelf());
  EXPECT_TRUE(errors.empty());
  Seconds(0.15f);
  EXPECT_FLOAT_EQ(GateY(), 7);  // the open waits its delay
  Seconds(0.85f);
  EXPECT_NEAR(GateY(), -16, 1e-3f);

  // Again while open: the same open request; the gate stays open.
  g->Entered(*ball);
  Seconds(1);
  EXPECT_NEAR(GateY(), -16, 1e-3f);
}

TEST_F(GateTest, OtherObjectsAreIgnored) {
  GateLevelThree* g = MakeGate<GateLevelThree>();
  Seconds(1);
  GameObject* rock = GameObject::Create("Rock");
  rock->SetTag("Finish");
  key->SetActive(true);
  g->Entered(*rock);
  g->Exited(*rock);
  Seconds(0.6f);
  EXPECT_NEAR(GateY(), -30, 1e-3f);
  EXPECT_TRUE(key->activeSelf());
}

// A gate without a blocking box collider: the open is requested, the error logged, and the key
// hint stays as it was.
TEST_F(GateTest, OpeningEntryWithoutColliderLogsAndLeavesTheHint) {
  GateLevelFour* g = MakeGate<GateLevelFour>(false);
  Seconds(1);
  GameManager::AllKeysCollected = true;
  key->SetActive(true);
  g->Entered(*ball);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("box collider"), std::string::npos) << errors[0];
  EXPECT_TRUE(key->activeSelf());
}

// Level one: drops to -0.4 a second after start; opens or shuts on entry; never touches the hint
// and does nothing on leaving.
TEST_F(GateTest, LevelOneGateMovesOnlyTheGate) {
  LevelOne_GamePlay* g = MakeGate<LevelOne_GamePlay>();
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(GateY(), 0);
  Seconds(0.7f);
  EXPECT_NEAR(GateY(), -0.4f, 1e-3f);
  g->Entered(*ball);
  Seconds(0.6f);
  EXPECT_NEAR(GateY(), 0.3f, 1e-3f);
  EXPECT_FALSE(key->activeSelf());
  EXPECT_TRUE(blocker->enabled());
  GameManager::AllKeysCollected = true;
  g->Entered(*ball);
  Seconds(1);
  EXPECT_NEAR(GateY(), -0.4f, 1e-3f);
  EXPECT_TRUE(blocker->enabled());
  EXPECT_FALSE(key->activeSelf());
}

// Through the physics engine: a ball rolling into the trigger shuts the gate.
TEST_F(GateTest, ARollingBallEntersTheTrigger) {
  GateLevelTwo* g = MakeGate<GateLevelTwo>();
  auto* zone = g->gameObject().AddComponent<engine::BoxCollider>();
  zone->SetSize({4, 4, 4});
  zone->SetIsTrigger(true);
  ball->transform().SetPosition({0, 0, -6});
  ball->AddComponent<engine::SphereCollider>();
  auto* body = ball->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  Seconds(1);
  body->SetVelocity({0, 0, 10});
  Seconds(0.5f);
  EXPECT_TRUE(key->activeSelf());
  Seconds(1);
  EXPECT_NEAR(GateY(), 7, 1e-3f);
}

// ---- in the shipped levels ----

#include <cstdlib>
#include <filesystem>

#include "core/player_controller.h"
#include "core/save_data.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "core/ui_manager.h"
#include "engine/app/application.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "obstacles/cars.h"
#include "tests/obstacles/game_scene_fixture.h"

namespace {

class LevelPiecesTest : public GameSceneTest {
 protected:
  static void Load(int levelsCompleted) { LoadGame(levelsCompleted); }
  static void Seconds(float s) { Runtime::Get().Run(static_cast<int>(s * 60), kFrame); }
  static GameObject& Ball() { return *GameObject::FindWithTag("Player"); }
  // Sends the ball rolling from `at` with `velocity`.
  static void Roll(engine::Vector3 at, engine::Vector3 velocity) {
    Ball().transform().SetPosition(at);
    auto* rb = Ball().GetComponent<engine::Rigidbody>();
    rb->SetAngularVelocity({});
    rb->SetVelocity(velocity);
  }
};

// Level 3: the ball rolling at the goal with a key missing is stopped by the gate and
// sees the key hint; with all keys it passes and completes the level.
TEST_F(LevelPiecesTest, KeyGateGuardsTheGoalOfLevelThree) {
  const engine::Vector3 from{-22, 0.5f, 70}, velocity{8, 0, 0};  // along the last leg
  Load(2);
  Seconds(1.5f);
  GameManager::AllKeysCollected = false;
  Roll(from, velocity);
  Seconds(3);
  EXPECT_FALSE(StaticVariables::Is_LevelComplete);
  EXPECT_TRUE(GameManager::Instance->Key->activeSelf());

  GameManager::AllKeysCollected = true;
  Roll(from - velocity, {});  // out of the gate's trigger, then in again
  Seconds(0.1f);
  Roll(from, velocity);
  Seconds(6);  // the ball slows as it rolls
  EXPECT_TRUE(StaticVariables::Is_LevelComplete);
}

// Level 2: the cars stand until the ball rolls into their zone, then drive.
TEST_F(LevelPiecesTest, CarsWakeWhenTheBallArrives) {
  Load(1);
  Seconds(1);
  GameObject* car = GameObject::Find("Car2");
  ASSERT_NE(car, nullptr);
  engine::Vector3 parked = car->transform().position();
  EXPECT_FALSE(car->GetComponent<wpobstacle>()->enabled());
  Roll({0, 0.5f, 8}, {0, 0, 4});
  Seconds(1);
  EXPECT_TRUE(car->GetComponent<wpobstacle>()->enabled() || car->transform().position() != parked);
  EXPECT_NE(car->transform().position(), parked);
}

}  // namespace
