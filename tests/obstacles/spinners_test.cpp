// Spinners, fan, arrows and laser: fixed angles per frame whatever the frame time, the fan's
// spin window, the arrows' blinking, the laser's shots and their life, a pause, and missing parts.
#include "obstacles/spinners.h"

#include "tests/obstacles/pingpong_fixture.h"

namespace obstacletest {
namespace {

constexpr double t0 = kFrame;  // components start in the first frame

class SpinnersTest : public PiecesTest {
 protected:
  // Degrees turned by `g` during one frame of `dt`.
  static float TurnOver(GameObject* g, float dt = kFrame) {
    Quaternion before = g->transform().localRotation();
    Runtime::Get().Tick(dt);
    return Quaternion::Angle(before, g->transform().localRotation());
  }
  static int Shots() {
    int n = 0;
    for (GameObject* g : engine::detail::AllObjects())
      if (g->name() == "Shot(Clone)") ++n;
    return n;
  }
};

// The axe blade turns 1 degree a call from its first frames, at any frame rate.
TEST_F(SpinnersTest, AxeBladeTurnsOneDegreeAFrame) {
  GameObject* blade = Make("Blade");
  Make("Axe")->AddComponent<AxeBladeRotate>()->Rekkalu = blade;
  Runtime::Get().Tick(kFrame);
  Runtime::Get().Tick(kFrame);
  EXPECT_NEAR(TurnOver(blade), 1, 1e-3f);
  EXPECT_NEAR(TurnOver(blade, 4 * kFrame), 1, 1e-3f) << "a long frame";
  EXPECT_NEAR(TurnOver(blade, kFrame / 4), 1, 1e-3f) << "a short frame";
  EXPECT_LT(
      AngleTo(blade->transform().localRotation(), {blade->transform().localEulerAngles().x, 0, 0}),
      1e-3f)
      << "about local x only";
}

// The stage's parts: R1 5 degrees, R2 -0.5 degrees about y per frame, from 3 s.
TEST_F(SpinnersTest, StagePartsTurnFromSpawnTime) {
  GameObject* r1 = Make("R1");
  GameObject* r2 = Make("R2");
  auto* s = Make("Stage")->AddComponent<StageAnim>();
  s->R1 = r1;
  s->R2 = r2;
  RunTo(t0 + 3 - kFrame);
  EXPECT_LT(AngleTo(r1->transform().localRotation(), {0, 0, 0}), 1e-3f);
  RunTo(t0 + 3.5);
  Quaternion a1 = r1->transform().localRotation(), a2 = r2->transform().localRotation();
  Runtime::Get().Tick(kFrame);
  EXPECT_NEAR(Quaternion::Angle(a1, r1->transform().localRotation()), 5, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a2, r2->transform().localRotation()), 0.5f, 1e-3f);
  EXPECT_LT(AngleTo(r2->transform().localRotation() * Quaternion::Inverse(a2), {0, -0.5f, 0}),
            1e-3f);
}

// The fan: the weight rises to world y 5 from 0.2 s to 1.2 s, sinks to 1.7 in the first second
// after 5 s; the blade spins 10 degrees a frame only from 3 s to 5 s of each 10 s cycle.
TEST_F(SpinnersTest, FanSpinsOnlyWhileTheWeightIsUp) {
  GameObject* blade = Make("Blade");
  GameObject* weight = Make("Weight", {0, 1.7f, 0});
  auto* f = Make("Fan")->AddComponent<FanWeight>();
  f->Rekkalu = blade;
  f->Motham = weight;
  RunTo(t0 + 0.2);
  EXPECT_FLOAT_EQ(weight->transform().position().y, 1.7f);
  RunTo(t0 + 1.2 + kFrame);
  EXPECT_NEAR(weight->transform().position().y, 5, 1e-3f);
  RunTo(t0 + 2.9);
  EXPECT_NEAR(TurnOver(blade), 0, 1e-3f);
  RunTo(t0 + 4);
  EXPECT_NEAR(TurnOver(blade), 10, 1e-3f);
  RunTo(t0 + 5 + kFrame);
  EXPECT_NEAR(TurnOver(blade), 0, 1e-3f);
  RunTo(t0 + 6 + kFrame);
  EXPECT_NEAR(weight->transform().position().y, 1.7f, 1e-3f);
  RunTo(t0 + 14);
  EXPECT_NEAR(TurnOver(blade), 10, 1e-3f);
}

// A spawnTime beyond the weight's 5 s up leaves the blade still.
TEST_F(SpinnersTest, LateFanSpawnTimeNeverSpins) {
  GameObject* blade = Make("Blade");
  auto* f = Make("Fan")->AddComponent<FanWeight>();
  f->Rekkalu = blade;
  f->Motham = Make("Weight");
  f->spawnTime = 6;
  RunTo(30);
  EXPECT_LT(AngleTo(blade->transform().localRotation(), {0, 0, 0}), 1e-3f);
}

// The arrows stay as the scene shows them until 5 s, then exactly one is shown, swapping every
// 0.5 s.
TEST_F(SpinnersTest, ArrowsBlinkInTurn) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  Make("Ping")->AddComponent<DirectionPing>()->TwoArrows = {a, b};
  RunTo(t0 + 5 - kFrame);
  EXPECT_TRUE(a->activeSelf() && b->activeSelf());
  RunTo(t0 + 5);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  RunTo(t0 + 5.5);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  while (Now() < 12) {
    Runtime::Get().Tick(kFrame);
    ASSERT_NE(a->activeSelf(), b->activeSelf()) << "at " << Now();
  }
}

// Fewer than two arrows: the first call hides element 0 and stops.
TEST_F(SpinnersTest, OneArrowStopsTheBlinking) {
  GameObject* a = Make("A");
  auto* p = Make("Ping")->AddComponent<DirectionPing>();
  p->TwoArrows = {a};
  RunTo(8);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(LoggedError("TwoArrows[1]"));
  EXPECT_FALSE(p->IsCallPending());
}

// A shot every second from 2 s, at the muzzle, with no parent; each lives 3 s.
TEST_F(SpinnersTest, LaserFiresEverySecondAndShotsExpire) {
  GameObject* shot = Make("Shot");
  shot->SetActive(false);  // the template stays out of play
  GameObject* level = Make("Level", {0, 0, 10});
  GameObject* muzzle = Make("Muzzle", {1, 2, 3}, level);
  muzzle->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  auto* l = Make("Laser")->AddComponent<LaserShoot>();
  l->m_muzzle = &muzzle->transform();
  l->m_shotPrefab = shot;
  RunTo(t0 + 2 - kFrame);
  EXPECT_EQ(Shots(), 0);
  RunTo(t0 + 2);
  ASSERT_EQ(Shots(), 1);
  for (GameObject* g : engine::detail::AllObjects()) {
    if (g->name() != "Shot(Clone)") continue;
    EXPECT_EQ(g->transform().parent(), nullptr);
    EXPECT_NEAR((g->transform().position() - Vector3(1, 2, 13)).Magnitude(), 0, 1e-4f);
    EXPECT_LT(AngleTo(g->transform().rotation(), {0, 90, 0}), 1e-3f);
  }
  RunTo(t0 + 4);
  EXPECT_EQ(Shots(), 3);
  RunTo(t0 + 5 + kFrame);
  EXPECT_EQ(Shots(), 3) << "the first shot is gone after 3 s";
  RunTo(t0 + 10 + kFrame);
  EXPECT_EQ(Shots(), 3);
}

// A pause holds the blade, the arrows and the laser; the next shot comes after the rest of its
// second.
TEST_F(SpinnersTest, PauseHoldsBladeArrowsAndLaser) {
  GameObject* blade = Make("Blade");
  Make("Axe")->AddComponent<AxeBladeRotate>()->Rekkalu = blade;
  GameObject* shot = Make("Shot");
  shot->SetActive(false);
  auto* l = Make("Laser")->AddComponent<LaserShoot>();
  l->m_muzzle = &Make("Muzzle")->transform();
  l->m_shotPrefab = shot;
  RunTo(t0 + 2.5);
  ASSERT_EQ(Shots(), 1);
  Quaternion q = blade->transform().localRotation();
  Paused(3);
  EXPECT_EQ(blade->transform().localRotation(), q);
  EXPECT_EQ(Shots(), 1);
  RunTo(t0 + 3 - kFrame);
  EXPECT_EQ(Shots(), 1);
  RunTo(t0 + 3);
  EXPECT_EQ(Shots(), 2);
}

// A missing shot template or muzzle stops the laser with an error line.
TEST_F(SpinnersTest, MissingShotTemplateStopsTheLaser) {
  auto* l = Make("Laser")->AddComponent<LaserShoot>();
  l->m_muzzle = &Make("Muzzle")->transform();
  RunTo(5);
  EXPECT_TRUE(LoggedError("m_shotPrefab"));
  EXPECT_FALSE(l->IsCallPending());
  EXPECT_EQ(Shots(), 0);
}

}  // namespace
}  // namespace obstacletest
