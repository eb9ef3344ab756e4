// The coin pickup (spin, flight to the coin counter, counter punch and text) and the plate reset
// at a continue.
#include "obstacles/pickups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Runtime;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    GameManager::ResetStatics();
    uiManager::ResetStatics();
    // The HUD on an inactive holder: only its counter and text are used here.
    GameObject* holder = GameObject::Create("HUD");
    holder->SetActive(false);
    auto* hud = holder->AddComponent<uiManager>();
    uiManager::instance = hud;
    counter = GameObject::Create("CoinsUI");
    counter->transform().SetPosition({100, 200, 0});  // screen pixels
    text = counter->AddComponent<engine::Text>();
    hud->CoinsUI = counter;
    hud->textCoinCollected = text;
    camera = GameObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    GameManager::ResetStatics();
    uiManager::ResetStatics();
    Runtime::Reset();
  }

  static Coins* MakeCoin(Vector3 pos) {
    GameObject* g = GameObject::Create("Coin");
    g->SetTag("Coin");
    g->transform().SetPosition(pos);
    g->transform().SetLocalScale({3, 3, 3});
    g->AddComponent<engine::MeshRenderer>();
    return g->AddComponent<Coins>();
  }
  static Vector3 Target() {
    return engine::Camera::main()->ScreenToWorldPoint(Vector3(100, 200, 10));
  }

  GameObject* counter = nullptr;
  GameObject* camera = nullptr;
  engine::Text* text = nullptr;
};

TEST_F(CoinTest, CreationSetsScaleShadowAndRaisesTheCoin) {
  Coins* coin = MakeCoin({1, 2, 3});
  EXPECT_EQ(coin->transform().localScale(), Vector3::One());
  EXPECT_NEAR(coin->transform().position().y, 2.16f, 1e-5f);
  EXPECT_EQ(coin->GetComponent<engine::MeshRenderer>()->shadowCastingMode(),
            engine::ShadowCastingMode::Off);
}

// The turn per frame is the z part of the rotation quaternion plus speed × frame time.
TEST_F(CoinTest, SpinDependsOnOrientationAndFrameTime) {
  struct Case {
    float startZ, speed;
  };
  for (Case c : {Case{0, 60}, Case{90, 60}, Case{-120, 0}}) {
    SCOPED_TRACE(c.startZ);
    Coins* coin = MakeCoin({});
    coin->speed = c.speed;
    coin->transform().SetRotation(Quaternion::Euler(0, 0, c.startZ));
    Runtime::Get().Tick(kFrame);
    float z = Quaternion::Euler(0, 0, c.startZ).z;
    Quaternion want = Quaternion::Euler(0, 0, c.startZ + z + c.speed * kFrame);
    EXPECT_LT(Quaternion::Angle(coin->transform().rotation(), want), 1e-2f);
    engine::Destroy(&coin->gameObject());
    Runtime::Get().Tick(kFrame);
  }
}

// Picked up: flies at 15 units a second to the counter's point 10 in front of the camera (the
// target follows the camera), punches the counter, writes the level's coins and is removed.
TEST_F(CoinTest, FliesToTheCounterPunchesItAndShowsTheCount) {
  Coins* coin = MakeCoin({0, 0, 20});
  Runtime::Get().Tick(kFrame);
  coin->coins = true;
  GameManager::LEVELCOINS = 7;
  engine::Ref<GameObject> obj = &coin->gameObject();
  Vector3 before = coin->transform().position();
  Runtime::Get().Tick(kFrame);
  EXPECT_NEAR(Vector3::Distance(before, coin->transform().position()), 15 * kFrame, 1e-4f);

  // The camera turns while the coin flies; it still lands on the new target.
  camera->transform().SetEulerAngles({0, 30, 0});
  int frames = 0;
  while (obj && frames < 600) {
    Runtime::Get().Tick(kFrame);
    ++frames;
  }
  ASSERT_FALSE(obj) << "the coin never arrived";
  EXPECT_EQ(text->text(), "7");
  EXPECT_GE(engine::Tween::Count(counter), 1);  // the punch
  float distance = Vector3::Distance(before, Target());
  EXPECT_NEAR(frames, distance / (15 * kFrame), 3);
  Runtime::Get().Run(40, kFrame);
  EXPECT_NEAR(counter->transform().localScale().x, 1, 1e-3f);  // the punch wobbles back
}

TEST_F(CoinTest, TwoCoinsPickedUpTogetherBothArrive) {
  Coins* a = MakeCoin({1, 0, 5});
  Coins* b = MakeCoin({-1, 0, 5});
  Runtime::Get().Tick(kFrame);
  a->coins = b->coins = true;
  engine::Ref<GameObject> ga = &a->gameObject(), gb = &b->gameObject();
  GameManager::LEVELCOINS = 2;
  for (int i = 0; i < 120 && (ga || gb); ++i) Runtime::Get().Tick(kFrame);
  EXPECT_FALSE(ga);
  EXPECT_FALSE(gb);
  EXPECT_EQ(text->text(), "2");
}

// Without a HUD the flight stops with an error line each frame; the coin stays.
TEST_F(CoinTest, FlightWithoutCounterLogsAndKeepsTheCoin) {
  std::vector<std::string> errors;
  engine::Log::SetSink([&](engine::LogLevel level, const std::string& t) {
    if (level == engine::LogLevel::Error) errors.push_back(t);
  });
  Coins* coin = MakeCoin({});
  uiManager::instance = nullptr;
  coin->coins = true;
  Runtime::Get().Run(2, kFrame);
  engine::Log::SetSink({});
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(coin->IsAlive());
}

class PlatesResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    FallingPlatesReset::ResetStatics();
  }
  void TearDown() override {
    FallingPlatesReset::ResetStatics();
    Runtime::Reset();
  }
};

// The steps that vanished behind the ball scale back to full size in 0.1 s at a continue.
TEST_F(PlatesResetTest, StepsComeBackAtAContinue) {
  GameObject* g = GameObject::Create("Plates");
  auto* reset = g->AddComponent<FallingPlatesReset>();
  EXPECT_FALSE(FallingPlatesReset::Instance);
  std::vector<GameObject*> steps;
  for (int i = 0; i < 3; ++i) {
    steps.push_back(GameObject::Create("Step" + std::to_string(i)));
    steps.back()->transform().SetLocalScale(Vector3::Zero());
    reset->Steps.push_back(steps.back());
  }
  steps[1]->transform().SetLocalScale({1, 1, 1});  // one never vanished
  Runtime::Get().Tick(kFrame);
  EXPECT_EQ(FallingPlatesReset::Instance.get(), reset);

  FallingPlatesReset::Instance->StepsResett();
  Runtime::Get().Run(3, kFrame);
  EXPECT_GT(steps[0]->transform().localScale().x, 0);
  EXPECT_LT(steps[0]->transform().localScale().x, 1);
  Runtime::Get().Run(4, kFrame);
  for (GameObject* s : steps) EXPECT_EQ(s->transform().localScale(), Vector3::One());

  // Destroyed with its level: the reset reads empty.
  engine::Destroy(g);
  Runtime::Get().Tick(kFrame);
  EXPECT_FALSE(FallingPlatesReset::Instance);
}

TEST_F(PlatesResetTest, EmptyStepsDoNothing) {
  auto* reset = GameObject::Create("Plates")->AddComponent<FallingPlatesReset>();
  Runtime::Get().Tick(kFrame);
  reset->StepsResett();
  Runtime::Get().Tick(kFrame);
  EXPECT_EQ(engine::TweenSystem::Get().size(), 0u);
}

}  // namespace
