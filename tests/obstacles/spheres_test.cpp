// Rolling spheres and globe: the moves of each sphere by its index delay, the spin that swaps
// with each step (and its fixed angle per frame), a pause, and a missing sphere.
#include "obstacles/spheres.h"

#include "tests/obstacles/pingpong_fixture.h"

namespace obstacletest {
namespace {

class SpheresTest : public PiecesTest {
 protected:
  // Degrees turned about local z over the next `frames` frames (small turns per frame).
  static float TurnZ(GameObject* g, int frames) {
    float total = 0;
    for (int i = 0; i < frames; ++i) {
      Quaternion before = g->transform().localRotation();
      Runtime::Get().Tick(kFrame);
      Quaternion d = Quaternion::Inverse(before) * g->transform().localRotation();
      float z = d.EulerAngles().z;
      total += z > 180 ? z - 360 : z;
    }
    return total;
  }
};

// Sphere i moves to pose A from 2i + 6 s to 2i + 9 s after a step A and to pose B from
// 2i + 9.1 s to 2i + 12.1 s; steps come every 3.1 s.
TEST_F(SpheresTest, SphereMovesFollowTheirIndexDelays) {
  GameObject* s0 = Make("S0", {0, 1, 0});
  GameObject* s1 = Make("S1", {0, 1, 0});
  auto* row = Make("Row")->AddComponent<RotToFroBall23>();
  row->Spheres = {s0, s1};
  const double t0 = kFrame;
  RunTo(t0 + 6);
  EXPECT_FLOAT_EQ(s0->transform().localPosition().x, 0) << "sphere 0 waits 6 s";
  RunTo(t0 + 8);
  EXPECT_FLOAT_EQ(s1->transform().localPosition().x, 0) << "sphere 1 waits 8 s";
  RunTo(t0 + 9 + kFrame);
  EXPECT_NEAR(s0->transform().localPosition().x, -8, 1e-3f);
  RunTo(t0 + 11 + kFrame);
  EXPECT_NEAR(s1->transform().localPosition().x, -8, 1e-3f);
  RunTo(t0 + 12.1 + kFrame);
  EXPECT_NEAR(s0->transform().localPosition().x, -22, 1e-3f);
  RunTo(t0 + 15.2 + kFrame);
  EXPECT_NEAR(s0->transform().localPosition().x, -8, 1e-3f);
  EXPECT_FLOAT_EQ(s0->transform().localPosition().y, 1);
}

// Step A of the first member moves z only and step B x only: afterwards nothing moves.
TEST_F(SpheresTest, RotToFroBall21EndsAtTheCrossedPose) {
  GameObject* s = Make("S", {5, 0, 5});
  Make("Row")->AddComponent<RotToFroBall21>()->Spheres = {s};
  RunTo(20);
  Vector3 p = s->transform().localPosition();
  EXPECT_NEAR(p.x, -3, 1e-3f);
  EXPECT_NEAR(p.z, -14, 1e-3f);
}

// spawnTime 0.1: +3 degrees a frame about local z from 0.1 s after step A until step B, then
// -3 degrees a frame; the angle per call does not depend on the frame time.
TEST_F(SpheresTest, SpinSwapsWithEachStepAtAFixedAnglePerFrame) {
  GameObject* s = Make("S");
  Make("Row")->AddComponent<RotToFroBall23>()->Spheres = {s};
  RunTo(0.5);
  EXPECT_NEAR(TurnZ(s, 10), 30, 0.01f);
  RunTo(3.3);
  EXPECT_NEAR(TurnZ(s, 10), -30, 0.01f);
  // A slower frame rate: still 3 degrees a call.
  RunTo(6.3);
  float total = 0;
  for (int i = 0; i < 5; ++i) {
    Quaternion before = s->transform().localRotation();
    Runtime::Get().Tick(2 * kFrame);
    float z = (Quaternion::Inverse(before) * s->transform().localRotation()).EulerAngles().z;
    total += z > 180 ? z - 360 : z;
  }
  EXPECT_NEAR(total, 15, 0.01f);
}

// spawnTime 3 (default): the spin runs only in the last 0.1 s of each 3.1 s step.
TEST_F(SpheresTest, LateSpinTurnsOnlyAtTheEndOfEachStep) {
  GameObject* s = Make("S");
  Make("Row")->AddComponent<RotToFroLvl22>()->Spheres = {s};
  const double t0 = kFrame;
  RunTo(t0 + 3 - kFrame);
  EXPECT_LT(AngleTo(s->transform().localRotation(), {0, 0, 0}), 1e-3f);
  float turned = TurnZ(s, 6);  // 3.0 .. 3.1 s: six frames of +3 degrees
  EXPECT_NEAR(turned, 18, 3.01f);
  EXPECT_GT(turned, 0);
  RunTo(t0 + 6.1 - kFrame);
  float back = TurnZ(s, 6);
  EXPECT_LT(back, 0);
}

// The globe only spins: +1 then -1 degree a frame about local y, 3.1 s apart.
TEST_F(SpheresTest, GlobeSpinsWithoutMoving) {
  GameObject* g = Make("Globe", {1, 2, 3});
  Make("GlobeSpin")->AddComponent<GlobeRotates>()->Spheres = {g};
  RunTo(3.05);
  Quaternion q = g->transform().localRotation();
  Runtime::Get().Tick(kFrame);
  EXPECT_NEAR(Quaternion::Angle(q, g->transform().localRotation()), 1, 0.01f);
  RunTo(20);
  EXPECT_EQ(g->transform().localPosition(), Vector3(1, 2, 3));
}

// The fifth level's spheres: pose 1 with (RotateX1, 0, RotateZ1), pose 2 with RotateX2/Z2.
TEST_F(SpheresTest, LevelFiveRowPairsPosesWithItsOwnSpins) {
  GameObject* s = Make("S");
  auto* row = Make("Row")->AddComponent<RotateToFro_LevelFive>();
  row->Spheres = {s};
  row->MovetoX1 = 1, row->MovetoY1 = 2, row->MovetoZ1 = 3;
  row->MovetoX2 = -1, row->MovetoY2 = -2, row->MovetoZ2 = -3;
  row->RotateZ1 = 2;
  row->RotateZ2 = -4;
  row->spawnTime = 0.1f;
  RunTo(1);
  EXPECT_NEAR(TurnZ(s, 5), 10, 0.01f);
  RunTo(4);
  EXPECT_NEAR(TurnZ(s, 5), -20, 0.01f);
  RunTo(kFrame + 9 + kFrame);
  EXPECT_NEAR((s->transform().localPosition() - Vector3(1, 2, 3)).Magnitude(), 0, 1e-3f);
  RunTo(kFrame + 12.1 + kFrame);
  EXPECT_NEAR((s->transform().localPosition() - Vector3(-1, -2, -3)).Magnitude(), 0, 1e-3f);
}

// Rollers move in world x: a moved parent does not change where they end.
TEST_F(SpheresTest, WorldSpaceRollersIgnoreTheirParent) {
  GameObject* parent = Make("Level", {10, 0, 0});
  GameObject* s = Make("Roller", {0, 0, 0}, parent);
  Make("Row")->AddComponent<RollingToFro>()->Spheres = {s};
  RunTo(kFrame + 9 + kFrame);
  EXPECT_NEAR(s->transform().position().x, 1.5f, 1e-3f);
}

// A pause stops the spin and the moves; both go on after it.
TEST_F(SpheresTest, PauseStopsSpinAndMove) {
  GameObject* s = Make("S");
  Make("Row")->AddComponent<RotToFroBall23>()->Spheres = {s};
  RunTo(7.5);
  Vector3 p = s->transform().localPosition();
  Quaternion q = s->transform().localRotation();
  Paused(3);
  EXPECT_EQ(s->transform().localPosition(), p);
  EXPECT_EQ(s->transform().localRotation(), q);
  RunTo(kFrame + 9 + kFrame);
  EXPECT_NEAR(s->transform().localPosition().x, -8, 1e-3f);
}

// A missing sphere ends the chain after the step has started its spin: the spin keeps going
// (and reports the same missing sphere) while no next step comes.
TEST_F(SpheresTest, MissingSphereEndsTheChainButNotTheSpin) {
  GameObject* s = Make("S");
  auto* row = Make("Row")->AddComponent<RotToFroBall23>();
  row->Spheres = {s, nullptr};
  RunTo(0.5);
  EXPECT_TRUE(LoggedError("Spheres[1]"));
  EXPECT_FALSE(row->IsCallPending("AfterStat2"));
  EXPECT_TRUE(row->IsCallPending("RotateWheelsLeft"));
  EXPECT_NEAR(TurnZ(s, 3), 9, 0.01f);
}

}  // namespace
}  // namespace obstacletest
