// Player-started hazards: each wakes on the ball's entry and not before (fan and box turners,
// hammer, resting ball, falling boxes, gift boxes, moving platform), falling plates drop for any
// collider, the fire burns on its own clock, the cold ball knocks the ball away, and the saucer
// comes over the ball only once the level is complete.
#include "obstacles/hazards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/player_controller.h"
#include "core/static_variables.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "obstacles/props.h"
#include "tests/support/capture.h"

using engine::GameObject;
using engine::Rigidbody;
using engine::Runtime;
using engine::Vector3;

namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame

class HazardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    StaticVariables::ResetStatics();
    ball = GameObject::Create("Ball");
    ball->SetTag("Player");
    rock = GameObject::Create("Rock");
    rock->SetTag("Finish");
  }
  void TearDown() override {
    StaticVariables::ResetStatics();
    PlayerController::ResetStatics();
    UfoController::ResetStatics();
    Runtime::Reset();
  }

  static void Seconds(float s) {
    Runtime::Get().Run(static_cast<int>(std::lround(s / kFrame)), kFrame);
  }
  static Rigidbody* Body(const std::string& name, Vector3 pos) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(pos);
    g->AddComponent<engine::BoxCollider>();
    return g->AddComponent<Rigidbody>();
  }

  testsupport::LoggedLines errors;
  GameObject* ball = nullptr;
  GameObject* rock = nullptr;
};

// The fan's and the box's turner stays off until the ball enters; then it turns per physics step.
TEST_F(HazardTest, FanAndBoxTurnersStartOnTheBall) {
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "FanRotate_Trig" : "RotateBox_Trig");
    GameObject* fan = GameObject::Create("Fan");
    auto* spin = fan->AddComponent<RotateObject>();
    spin->speed = 2;
    spin->axis = RotationAxis::Y;
    GameObject* zone = GameObject::Create("Zone");
    FanRotate_Trig* trig =
        kind == 0 ? zone->AddComponent<FanRotate_Trig>() : zone->AddComponent<RotateBox_Trig>();
    trig->myRotate = spin;
    Seconds(0.2f);
    trig->Entered(*rock);
    Seconds(0.2f);
    EXPECT_FALSE(spin->enabled());
    EXPECT_NEAR(fan->transform().eulerAngles().y, 0, 1e-4f);
    trig->Entered(*ball);
    Seconds(0.2f);  // 10 steps of 2 degrees
    EXPECT_NEAR(fan->transform().eulerAngles().y, 20, 1e-3f);
  }
}

// The hammer waits for the ball; then strikes after 0.5 s (0.75 s), waits 1.2 s, returns (1 s),
// waits 1.2 s, strikes again, for ever.
TEST_F(HazardTest, HammerStrikesAndWithdrawsOnceWoken) {
  GameObject* pole = GameObject::Create("Pole");
  pole->SetTag("Hammer");
  auto* hammer = GameObject::Create("Zone")->AddComponent<HitHammer_Trig>();
  hammer->Pole = pole;
  hammer->x1 = 4;
  hammer->x2 = 0;
  Seconds(1);
  hammer->Entered(*rock);
  Seconds(1);
  EXPECT_EQ(pole->transform().localPosition().x, 0);

  hammer->Entered(*ball);
  auto x = [&] { return pole->transform().localPosition().x; };
  Seconds(0.48f);
  EXPECT_EQ(x(), 0);  // the strike's delay
  Seconds(0.8f);      // 1.28 s: struck
  EXPECT_NEAR(x(), 4, 1e-3f);
  Seconds(1.1f);  // 2.38 s: still waiting out the 1.2 s before the return
  EXPECT_NEAR(x(), 4, 1e-3f);
  Seconds(0.58f);  // 2.96 s: half way back (linear)
  EXPECT_NEAR(x(), 2, 0.2f);
  Seconds(0.6f);  // 3.56 s: back
  EXPECT_NEAR(x(), 0, 1e-3f);
  Seconds(1.2f + 0.8f);  // 5.56 s: struck again
  EXPECT_NEAR(x(), 4, 1e-3f);
}

// A second entry during the return: 1.2 s later the new strike replaces the return.
TEST_F(HazardTest, HammerReentryDuringTheReturnStrikesAfterItsDelay) {
  GameObject* pole = GameObject::Create("Pole");
  auto* hammer = GameObject::Create("Zone")->AddComponent<HitHammer_Trig>();
  hammer->Pole = pole;
  hammer->x1 = 4;
  Seconds(0.1f);
  hammer->Entered(*ball);
  Seconds(2.46f + 0.3f);  // 0.3 s into the return
  float during = pole->transform().localPosition().x;
  EXPECT_LT(during, 4);
  EXPECT_GT(during, 2);
  hammer->Entered(*ball);
  Seconds(1.1f);  // the return goes on while the new strike waits
  EXPECT_LT(pole->transform().localPosition().x, during);
  Seconds(0.1f + 0.78f);  // the strike replaced the return and landed
  EXPECT_NEAR(pole->transform().localPosition().x, 4, 1e-3f);
}

// The resting ball and the boxes are held until the ball enters; then physics takes them.
TEST_F(HazardTest, RestingBallAndBoxesAreReleasedByTheBall) {
  Rigidbody* rest = Body("RestingBall", {0, 5, 0});
  auto* roll = GameObject::Create("Zone")->AddComponent<Ballmove_Trig>();
  roll->Ball_Obj = &rest->gameObject();
  std::vector<Rigidbody*> boxes = {Body("Box0", {10, 5, 0}), Body("Box1", {20, 5, 0})};
  auto* fall = GameObject::Create("Zone")->AddComponent<FallBoxesSystem>();
  for (Rigidbody* b : boxes) fall->Steps.push_back(&b->gameObject());
  Seconds(0.5f);
  roll->Entered(*rock);
  fall->Entered(*rock);
  Seconds(0.5f);
  EXPECT_TRUE(rest->isKinematic());
  EXPECT_FLOAT_EQ(rest->transform().position().y, 5);
  for (Rigidbody* b : boxes) EXPECT_FLOAT_EQ(b->transform().position().y, 5);

  roll->Entered(*ball);
  fall->Entered(*ball);
  EXPECT_FALSE(rest->isKinematic());
  Seconds(kFrame);
  // One physics step: the boxes got the push of 100 for one step (mass 1) against gravity.
  for (Rigidbody* b : boxes) {
    EXPECT_FALSE(b->isKinematic());
    EXPECT_NEAR(b->velocity().y, (100 - 9.81f) * kFrame, 0.05f);
  }
  Seconds(1);
  EXPECT_LT(rest->transform().position().y, 2);
}

// The plates drop for any collider entering, not only the ball.
TEST_F(HazardTest, PlatesFallForAnyCollider) {
  std::vector<Rigidbody*> plates = {Body("Plate0", {0, 5, 0}), Body("Plate1", {5, 5, 0})};
  auto* fall = GameObject::Create("Zone")->AddComponent<FallPlates>();
  for (Rigidbody* p : plates) fall->Floors.push_back(&p->gameObject());
  Seconds(0.5f);
  for (Rigidbody* p : plates) EXPECT_TRUE(p->isKinematic());
  fall->Entered(*rock);
  Seconds(0.5f);
  for (Rigidbody* p : plates) EXPECT_LT(p->transform().position().y, 5);
}

// A missing rigid body stops the release at that element with an error; those before it fall.
TEST_F(HazardTest, ReleaseStopsAtAnElementWithoutBody) {
  Rigidbody* first = Body("Box0", {0, 5, 0});
  GameObject* bare = GameObject::Create("Bare");
  Rigidbody* last = Body("Box2", {5, 5, 0});
  auto* fall = GameObject::Create("Zone")->AddComponent<FallPlates>();
  fall->Floors = {&first->gameObject(), bare, &last->gameObject()};
  Seconds(kFrame);  // Start stops at the bare element: the last one stays dynamic
  EXPECT_TRUE(first->isKinematic());
  EXPECT_FALSE(last->isKinematic());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Bare has no rigid body"), std::string::npos) << errors[0];
}

// Gift boxes pop in and out every 2 s after the ball's first entry; boxes 0 and 2 carry the
// colliders that are live while they are out.
TEST_F(HazardTest, GiftBoxesPopInAndOutAfterTheBall) {
  auto* gifts = GameObject::Create("Zone")->AddComponent<Trig_Boxes>();
  std::vector<engine::BoxCollider*> colliders;
  for (int i = 0; i < 4; ++i) {
    GameObject* box = GameObject::Create("Gift" + std::to_string(i));
    box->SetTag("GiftBox");
    box->transform().SetLocalScale({1, 1, 0});
    if (i % 2 == 0) {
      colliders.push_back(box->AddComponent<engine::BoxCollider>());
      colliders.back()->set_enabled(false);
    }
    gifts->GiftBoxes[i] = box;
  }
  auto z = [&](int i) { return gifts->GiftBoxes[i]->transform().localScale().z; };
  Seconds(1);
  gifts->Entered(*rock);
  Seconds(1);
  EXPECT_EQ(z(0), 0);
  EXPECT_FALSE(colliders[0]->enabled());

  gifts->Entered(*ball);
  EXPECT_TRUE(colliders[0]->enabled());
  EXPECT_TRUE(colliders[1]->enabled());
  Seconds(0.46f);  // boxes 0 and 2 still wait their 0.5 s
  EXPECT_EQ(z(0), 0);
  EXPECT_GT(z(1), 0.5f);
  Seconds(0.1f);  // boxes 1 and 3 are out
  EXPECT_NEAR(z(1), 1, 1e-3f);
  EXPECT_NEAR(z(3), 1, 1e-3f);
  Seconds(0.5f);
  EXPECT_NEAR(z(0), 0.4f, 1e-3f);
  EXPECT_NEAR(z(2), 0.4f, 1e-3f);
  Seconds(1.0f);  // 2.06 s: the second half has begun; 0 and 2 go in, colliders off
  EXPECT_FALSE(colliders[0]->enabled());
  EXPECT_FALSE(colliders[1]->enabled());
  Seconds(0.56f);
  EXPECT_NEAR(z(0), 0, 1e-3f);
  Seconds(1.5f);  // 4.12 s: out again
  EXPECT_TRUE(colliders[0]->enabled());
}

TEST_F(HazardTest, GiftBoxesWithTooFewSlotsLogAndSkip) {
  auto* gifts = GameObject::Create("Zone")->AddComponent<Trig_Boxes>();
  gifts->GiftBoxes.resize(2);
  gifts->Entered(*ball);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("4 slots"), std::string::npos);
}

// The platform moves once to its fixed pose; a later entry does not move it back.
TEST_F(HazardTest, PlatformMovesOnceOnTheBall) {
  GameObject* g = GameObject::Create("Platform");
  auto* platform = g->AddComponent<PlatformMovementTween>();
  platform->Xpos = 6;
  platform->Zrot = 90;
  platform->rotate = true;
  platform->time = 1;
  Seconds(0.5f);
  platform->Entered(*rock);
  Seconds(1.5f);
  EXPECT_EQ(g->transform().localPosition().x, 0);
  platform->Entered(*ball);
  Seconds(0.5f);
  EXPECT_NEAR(g->transform().localPosition().x, 3, 0.15f);
  Seconds(0.6f);
  EXPECT_NEAR(g->transform().localPosition().x, 6, 1e-3f);
  EXPECT_NEAR(g->transform().localEulerAngles().z, 90, 1e-2f);
  platform->Entered(*ball);
  Seconds(1.2f);
  EXPECT_NEAR(g->transform().localPosition().x, 6, 1e-3f);
  EXPECT_EQ(platform->i, 2);
}

// No fire for 6 s; then flames 6-9 s, 12-15 s, ..., the collider live 8-9 s, 14-15 s, ...
TEST_F(HazardTest, FireBurnsOnItsOwnClock) {
  GameObject* dragon = GameObject::Create("Dragon");
  GameObject* cold = GameObject::Create("FireCollider");
  auto* box = cold->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);
  auto* flames = GameObject::Create("Flames")->AddComponent<engine::ParticleSystem>();
  auto* fire = dragon->AddComponent<DragonFire>();
  fire->Fire_Cold = cold;
  fire->_Fire = flames;
  struct Sample {
    float at;
    bool burning, live;
  };
  // Away from the edges: each wait resumes on the first frame at or after its end.
  const Sample samples[] = {{0.5f, false, false}, {5.8f, false, false},  {6.3f, true, false},
                            {7.8f, true, false},  {8.3f, true, true},    {8.8f, true, true},
                            {9.3f, false, false}, {11.8f, false, false}, {12.3f, true, false},
                            {14.3f, true, true},  {14.8f, true, true},   {15.3f, false, false}};
  float now = 0;
  for (const Sample& s : samples) {
    Seconds(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(flames->isEmitting(), s.burning);
    EXPECT_EQ(box->enabled(), s.live);
  }
  EXPECT_TRUE(errors.empty());
}

// The cold ball plays the ball's hit sound and pushes it away from the obstacle.
TEST_F(HazardTest, ColdBallKnocksTheBallAway) {
  GameObject* holder = GameObject::Create("BallScript");
  holder->SetActive(false);
  auto* player = holder->AddComponent<PlayerController>();
  PlayerController::Instance = player;
  auto* hit = GameObject::Create("HitSound")->AddComponent<engine::AudioSource>();
  engine::AudioClip clip("hit");
  hit->SetClip(&clip);
  player->BallHit_BGS = hit;
  auto* cold = GameObject::Create("Cold")->AddComponent<SpeedBallCold>();
  ball->transform().SetPosition({2, 0, 0});
  ball->AddComponent<engine::SphereCollider>();
  auto* body = ball->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  Seconds(kFrame);
  cold->Collided(*rock);
  Seconds(kFrame);
  EXPECT_FALSE(hit->isPlaying());
  EXPECT_EQ(body->velocity(), Vector3::Zero());
  cold->Collided(*ball);
  EXPECT_TRUE(hit->isPlaying());
  Seconds(kFrame);
  EXPECT_GT(body->velocity().x, 0);
  EXPECT_NEAR(body->velocity().y, 0, 1e-4f);
}

TEST_F(HazardTest, SaucerComesOverTheBallOnlyAfterTheGoal) {
  ball->transform().SetPosition({3, 1, 7});
  GameObject* ufo = GameObject::Create("Ufo");
  ufo->transform().SetPosition({0, 50, 0});
  auto* saucer = ufo->AddComponent<UfoController>();
  EXPECT_EQ(UfoController::Instance.get(), saucer);
  EXPECT_EQ(saucer->Player.get(), ball);
  saucer->ComeSourcer();
  EXPECT_EQ(ufo->transform().position(), Vector3(0, 50, 0));
  StaticVariables::Is_LevelComplete = true;
  saucer->ComeSourcer();
  EXPECT_EQ(ufo->transform().position(), Vector3(3, 6, 9));
}

}  // namespace
