// Rows of rocks, steps and plates: the wave of index delays, see-saw phases, the boxes' shared
// lag, world-space rocks, the plates that stay, a pause, and a missing element.
#include "obstacles/rows.h"

#include "tests/obstacles/pingpong_fixture.h"

namespace obstacletest {
namespace {

class RowsTest : public PiecesTest {
 protected:
  static std::vector<GameObject*> Row(int n, Vector3 at = {}) {
    std::vector<GameObject*> out;
    for (int i = 0; i < n; ++i) out.push_back(Make("E" + std::to_string(i), at));
    return out;
  }
  static float X(GameObject* g) { return g->transform().localPosition().x; }
};

constexpr double t0 = kFrame;  // the first step runs in the first frame

// (2i + 2) / 5: rock 0 starts 0.4 s after the step, each further rock 0.4 s later; 2.5 s moves.
TEST_F(RowsTest, ThreadRocksRippleAlongTheRow) {
  auto rocks = Row(3);
  Make("Row")->AddComponent<StepsMovingThread>()->Rocks = Refs(rocks);
  RunTo(t0 + 0.4);
  EXPECT_FLOAT_EQ(X(rocks[0]), 0);
  RunTo(t0 + 0.8);
  EXPECT_GT(X(rocks[0]), 0);
  EXPECT_FLOAT_EQ(X(rocks[1]), 0);
  RunTo(t0 + 0.4 + 2.5 + kFrame);
  EXPECT_NEAR(X(rocks[0]), 72, 0.01f);
  RunTo(t0 + 1.2 + 2.5 + kFrame);
  EXPECT_NEAR(X(rocks[2]), 72, 0.01f);
  RunTo(t0 + 2.5 + 0.4 + 2.5 + kFrame);
  EXPECT_NEAR(X(rocks[0]), 27, 0.01f);
}

// Piano steps start the first step at once.
TEST_F(RowsTest, PianoStepsStartAtOnce) {
  auto rocks = Row(2);
  Make("Row")->AddComponent<StepsPianoMove>()->Rocks = Refs(rocks);
  RunTo(t0 + 0.2);
  EXPECT_LT(X(rocks[0]), 0);
  EXPECT_FLOAT_EQ(X(rocks[1]), 0);
  RunTo(t0 + 2.5 + kFrame);
  EXPECT_NEAR(X(rocks[0]), -0.6f, 1e-3f);
}

// See-saw plates (2i + 6, period 2): plate 0 first tilts at 6 s, plate 1 in opposite phase,
// plate 2 from 10 s in phase with plate 0.
TEST_F(RowsTest, SeaSawPlatesTiltInAlternatePhases) {
  auto plates = Row(3);
  for (auto* p : plates) p->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
  Make("Row")->AddComponent<SeaSawMove>()->Plates = Refs(plates);
  auto angle = [&](int i, Vector3 e) { return AngleTo(plates[i]->transform().localRotation(), e); };
  RunTo(t0 + 6);
  EXPECT_LT(angle(0, {90, 0, 0}), 1e-3f) << "plate 0 waits 6 s";
  RunTo(t0 + 8);
  EXPECT_LT(angle(0, {80, 0, 0}), 0.05f);
  RunTo(t0 + 10);
  EXPECT_LT(angle(0, {100, 0, 0}), 0.05f);
  EXPECT_LT(angle(1, {80, 0, 0}), 0.05f);
  EXPECT_LT(angle(2, {90, 0, 0}), 1e-3f) << "plate 2 waits 10 s";
  RunTo(t0 + 12);
  EXPECT_LT(angle(0, {80, 0, 0}), 0.05f);
  EXPECT_LT(angle(1, {100, 0, 0}), 0.05f);
  EXPECT_LT(angle(2, {80, 0, 0}), 0.05f);
}

// Boxes move together `lag` after each step, every 1.5 s; a lag longer than the period still
// alternates (the requests wait out their delays across steps).
TEST_F(RowsTest, BoxesFollowTheirSharedLag) {
  for (float lag : {2.0f, 0.0f, 4.0f}) {
    SCOPED_TRACE(lag);
    Runtime::Reset();
    auto boxes = Row(2);
    auto* b = Make("Boxes")->AddComponent<BoxesUpDown>();
    b->Boxes = Refs(boxes);
    b->lag = lag;
    for (int n = 0; n < 4; ++n) {
      RunTo(t0 + 1.5 * n + lag + 0.5 + kFrame);
      float want = n % 2 == 0 ? -0.75f : 0.5f;
      EXPECT_NEAR(boxes[0]->transform().localPosition().z, want, 1e-3f) << n;
      EXPECT_NEAR(boxes[1]->transform().localPosition().z, want, 1e-3f) << n;
    }
  }
}

// World-space rocks end at world x 1.2 whatever their parent's position.
TEST_F(RowsTest, StepsToandFroMovesInWorldSpace) {
  GameObject* parent = Make("Level", {50, 0, 0});
  GameObject* rock = Make("Rock", {}, parent);
  Make("Row")->AddComponent<StepsToandFro>()->Rocks = {rock};
  RunTo(t0 + 2 + 2.5 + kFrame);
  EXPECT_NEAR(rock->transform().position().x, 1.2f, 1e-3f);
}

// Plates sent to one point in both steps stay there once arrived.
TEST_F(RowsTest, PlatesWithBoxStayAtTheirPoint) {
  GameObject* plate = Make("Plate");
  auto* p = Make("Row")->AddComponent<Platesmovewithboxe>();
  p->Steps = {plate};
  p->time = 1;
  p->x = 1, p->y = 2, p->z = 3;
  RunTo(t0 + 7 + kFrame);
  EXPECT_NEAR((plate->transform().localPosition() - Vector3(1, 2, 3)).Magnitude(), 0, 1e-3f);
  RunTo(30);
  EXPECT_NEAR((plate->transform().localPosition() - Vector3(1, 2, 3)).Magnitude(), 0, 1e-3f);
}

// The fifth level's plate along z and its water steps along x (2i + 6).
TEST_F(RowsTest, PlateAndWaterSteps) {
  GameObject* plate = Make("Plate");
  auto water = Row(1);
  auto* m = Make("Row")->AddComponent<SinglePalteMoveLvl5>();
  m->Steps = {plate};
  m->WaterSteps = Refs(water);
  RunTo(t0 + 2.5);
  EXPECT_NEAR(plate->transform().localPosition().z, 15.4f, 1e-3f);
  RunTo(t0 + 5);
  EXPECT_NEAR(plate->transform().localPosition().z, 25.4f, 1e-3f);
  EXPECT_FLOAT_EQ(X(water[0]), 0);
  RunTo(t0 + 8.5 + kFrame);
  EXPECT_NEAR(X(water[0]), -0.75f, 1e-3f);
}

// A pause holds the rocks and the steps' rhythm in game time.
TEST_F(RowsTest, PauseHoldsTheWave) {
  auto rocks = Row(2);
  Make("Row")->AddComponent<MoveThreadPlates>()->Rocks = Refs(rocks);
  RunTo(t0 + 1.5);
  float x0 = X(rocks[0]), x1 = X(rocks[1]);
  Paused(4);
  EXPECT_FLOAT_EQ(X(rocks[0]), x0);
  EXPECT_FLOAT_EQ(X(rocks[1]), x1);
  RunTo(t0 + 0.8 + 2.5 + kFrame);
  EXPECT_NEAR(X(rocks[1]), -62, 1e-3f);
}

// An empty row requests nothing and keeps stepping; a missing element ends the chain there.
TEST_F(RowsTest, EmptyRowKeepsSteppingMissingElementStops) {
  auto* empty = Make("Empty")->AddComponent<platesmove>();
  auto* broken = Make("Broken")->AddComponent<StepsMovingThreadT>();
  broken->Rocks = {Make("Rock"), nullptr};
  RunTo(10);
  EXPECT_TRUE(empty->IsCallPending());
  EXPECT_FALSE(broken->IsCallPending());
  EXPECT_TRUE(LoggedError("Rocks[1]"));
  EXPECT_EQ(errors_.size(), 1u);
}

}  // namespace
}  // namespace obstacletest
