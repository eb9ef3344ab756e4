// Ping-pong movers: the poses and times of the two steps of each timed-chain mover, the
// completion chains (stages, to-and-fro pole, stretching pole), the gift box, a pause in mid-move,
// and a missing target that stops the chain.
#include "obstacles/movers.h"

#include <functional>

#include "tests/obstacles/pingpong_fixture.h"

namespace obstacletest {
namespace {

using Targets = std::vector<GameObject*>;

// One checked element of a timed-chain mover.
struct TimedRow {
  const char* name;
  int targets;
  std::function<void(GameObject*, const Targets&)> add;
  int element;
  int axis;  // 0 x, 1 y, 2 z of the local position
  float a, b, delay, time, period;
};

const TimedRow kTimedRows[] = {
    {"LiftToFroLvl2 element 0", 3,
     [](GameObject* h, const Targets& t) { h->AddComponent<LiftToFroLvl2>()->Steps = Refs(t); }, 0,
     0, 0, -60, 0.2f, 2, 3},
    {"LiftToFroLvl2 element 1", 3,
     [](GameObject* h, const Targets& t) { h->AddComponent<LiftToFroLvl2>()->Steps = Refs(t); }, 1,
     0, -35, -35, 0.5f, 2, 3},
    {"LiftToFroLvl2 element 2", 3,
     [](GameObject* h, const Targets& t) { h->AddComponent<LiftToFroLvl2>()->Steps = Refs(t); }, 2,
     0, -60, 0, 0.3f, 2, 3},
    {"MeveStep", 1,
     [](GameObject* h, const Targets& t) { h->AddComponent<MeveStep>()->Step = t[0]; }, 0, 0, 7, -7,
     0, 2, 2},
    {"MoveSinglePlate", 1,
     [](GameObject* h, const Targets& t) { h->AddComponent<MoveSinglePlate>()->Steps = Refs(t); },
     0, 0, 6, -6, 0, 2.5f, 2.5f},
    {"MovePlateTen", 1,
     [](GameObject* h, const Targets& t) { h->AddComponent<MovePlateTen>()->Steps = Refs(t); }, 0,
     0, 162.5f, 151.5f, 0, 2.5f, 2.5f},
    {"SinglePlateToFroLvl2 element 0", 2,
     [](GameObject* h, const Targets& t) {
       h->AddComponent<SinglePlateToFroLvl2>()->Steps = Refs(t);
     },
     0, 0, 7.7f, -2.6f, 0, 2.5f, 2.5f},
    {"SinglePlateToFroLvl2 element 1", 2,
     [](GameObject* h, const Targets& t) {
       h->AddComponent<SinglePlateToFroLvl2>()->Steps = Refs(t);
     },
     1, 2, -29, -14, 0, 2.5f, 2.5f},
    {"ZdirMovePlate", 1,
     [](GameObject* h, const Targets& t) { h->AddComponent<ZdirMovePlate>()->Motham = t[0]; }, 0, 2,
     -177.5f, -188.5f, 0, 2.5f, 2.5f},
};

class MoversTest : public PiecesTest {};

// Every step sends the element to its pose `delay` after the step and it arrives `time` later;
// the steps alternate every period, in the parent's space.
TEST_F(MoversTest, TimedChainsReachEachPoseOnTime) {
  for (const TimedRow& row : kTimedRows) {
    SCOPED_TRACE(row.name);
    Runtime::Reset();
    GameObject* parent = Make("Level", {100, 20, -40});
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    Targets targets;
    for (int i = 0; i < row.targets; ++i) targets.push_back(Make("Plate", {1, 2, 3}, parent));
    row.add(Make("Mover"), targets);
    engine::Transform& t = targets[row.element]->transform();
    const double t0 = kFrame;  // the first step runs in the first frame
    // One frame past the end: the next step's move may have taken its first frame.
    const float eps = 0.01f + 0.01f * std::abs(row.a - row.b);
    for (int n = 0; n < 3; ++n) {
      const double step = t0 + n * row.period;
      const float pose = n % 2 == 0 ? row.a : row.b;
      RunTo(step + row.delay + row.time + kFrame);
      EXPECT_NEAR(t.localPosition()[row.axis], pose, eps) << "step " << n;
    }
    EXPECT_TRUE(errors_.empty());
  }
}

// Only the named axis changes.
TEST_F(MoversTest, OtherAxesKeepTheirValues) {
  GameObject* plate = Make("Plate", {1, 2, 3});
  Make("Mover")->AddComponent<ZdirMovePlate>()->Motham = plate;
  RunTo(4);
  EXPECT_FLOAT_EQ(plate->transform().localPosition().x, 1);
  EXPECT_FLOAT_EQ(plate->transform().localPosition().y, 2);
}

// A pause freezes the plate mid-move and keeps the rest of the move and of the step's period.
TEST_F(MoversTest, PauseFreezesMidMoveAndResumes) {
  GameObject* step = Make("Step");
  Make("Mover")->AddComponent<MeveStep>()->Step = step;
  RunTo(1);
  float x = step->transform().localPosition().x;
  EXPECT_GT(x, 0.5f);
  EXPECT_LT(x, 6.5f);
  Paused(5);
  EXPECT_FLOAT_EQ(step->transform().localPosition().x, x);
  RunTo(kFrame + 2 + kFrame);  // game time: the move ends at 2 s whatever the pause took
  EXPECT_NEAR(step->transform().localPosition().x, 7, 0.02f);
  RunTo(kFrame + 4 + kFrame);
  EXPECT_NEAR(step->transform().localPosition().x, -7, 0.02f);
}

// Stages: up over 2 s, then down over 2 s, each step entered by both tweens; the duplicate
// requests are dropped, so the requests never pile up.
TEST_F(MoversTest, StagesUpDownAlternatesOnCompletion) {
  GameObject* a = Make("StageA");
  GameObject* b = Make("StageB");
  auto* s = Make("Stages")->AddComponent<StagesUpDown>();
  s->Steps = {a, b};
  s->Up_Val = 3;
  s->Down_Val = -1;
  // Arrival times at the alternating ends; a completion chain loses a frame or two a step (the
  // next step's tweens start in the frames after the step).
  std::vector<double> arrivals;
  while (arrivals.size() < 5 && Now() < 15) {
    Runtime::Get().Tick(kFrame);
    ASSERT_LE(engine::Tween::Count(a), 2) << "requests pile up";
    float want = arrivals.size() % 2 == 0 ? 3 : -1;
    if (std::abs(a->transform().localPosition().y - want) < 1e-4f) {
      EXPECT_FLOAT_EQ(b->transform().localPosition().y, want);
      arrivals.push_back(Now());
    }
  }
  ASSERT_EQ(arrivals.size(), 5u);
  EXPECT_NEAR(arrivals[0], 2, 2 * kFrame);
  for (size_t i = 1; i < arrivals.size(); ++i) {
    EXPECT_GE(arrivals[i] - arrivals[i - 1], 2 - 1e-4) << i;
    EXPECT_LE(arrivals[i] - arrivals[i - 1], 2 + 3 * kFrame) << i;
  }
}

// Equal heights: the steps keep coming without motion and without piling up requests.
TEST_F(MoversTest, StagesUpDownWithEqualHeightsKeepsStepping) {
  GameObject* a = Make("StageA", {0, 2, 0});
  auto* s = Make("Stages")->AddComponent<StagesUpDown>();
  s->Steps = {a, Make("StageB", {0, 2, 0})};
  s->Up_Val = s->Down_Val = 2;
  for (int i = 0; i < 1200; ++i) {
    Runtime::Get().Tick(kFrame);
    ASSERT_LE(engine::Tween::Count(a), 2) << "requests pile up";
    ASSERT_FLOAT_EQ(a->transform().localPosition().y, 2);
  }
  EXPECT_GE(engine::Tween::Count(a), 1) << "the chain ended";
}

// The pole: 0.6 s wait, 1 s to pose 1, 0.5 s wait, 1 s to pose 2 (3.1 s a cycle), all three axes.
TEST_F(MoversTest, MoveToandFroAndScaleObjectCycles) {
  GameObject* pole = Make("Pole", {9, 9, 9});
  auto* m = Make("Mover")->AddComponent<MoveToandFro>();
  m->Pole = pole;
  m->x1 = 1, m->y1 = 2, m->z1 = 3, m->x2 = -1, m->y2 = -2, m->z2 = -3;
  GameObject* stretched = Make("Stretched");
  auto* s = Make("Scaler")->AddComponent<ScaleObject>();
  s->Pole = stretched;
  s->x1 = 1, s->y1 = 4, s->z1 = 1, s->x2 = 2, s->y2 = 1, s->z2 = 2;

  auto near = [](Vector3 got, Vector3 want) {
    EXPECT_NEAR((got - want).Magnitude(), 0, 0.03f) << engine::ToString(got);
  };
  RunTo(kFrame + 0.55);
  near(pole->transform().localPosition(), {9, 9, 9});  // still waiting its delay
  RunTo(kFrame + 1.1 + kFrame);
  near(stretched->transform().localScale(), {1, 4, 1});
  RunTo(kFrame + 1.6 + kFrame);
  near(pole->transform().localPosition(), {1, 2, 3});
  RunTo(kFrame + 2.6 + 2 * kFrame);
  near(stretched->transform().localScale(), {2, 1, 2});
  RunTo(kFrame + 3.1 + 3 * kFrame);
  near(pole->transform().localPosition(), {-1, -2, -3});
  RunTo(kFrame + 4.7 + 4 * kFrame);
  near(pole->transform().localPosition(), {1, 2, 3});
}

// The gift box's z scale reaches 0.3 from 0.5 s to 1.25 s after step A and 0 within 0.75 s of
// step B; 2 s a step.
TEST_F(MoversTest, GiftBoxPopsOutAndIn) {
  GameObject* box = Make("Box");
  box->transform().SetLocalScale({1, 1, 0});
  Make("Boxes")->AddComponent<BoxesScaleAi>()->GiftBoxes = {box};
  RunTo(kFrame + 0.5);
  EXPECT_NEAR(box->transform().localScale().z, 0, 1e-3f);
  RunTo(kFrame + 1.25 + kFrame);
  EXPECT_NEAR(box->transform().localScale().z, 0.3f, 1e-3f);
  RunTo(kFrame + 2 - kFrame);
  EXPECT_NEAR(box->transform().localScale().z, 0.3f, 1e-3f);
  RunTo(kFrame + 2.75 + kFrame);
  EXPECT_NEAR(box->transform().localScale().z, 0, 1e-3f);
  EXPECT_FLOAT_EQ(box->transform().localScale().x, 1);
}

// A missing third lift plate: the first two still move, an error names it, and no next step is
// scheduled, so the lift stands still from then on.
TEST_F(MoversTest, MissingTargetStopsTheTimedChain) {
  GameObject* a = Make("A", {5, 0, 0});
  GameObject* b = Make("B", {5, 0, 0});
  auto* lift = Make("Lift")->AddComponent<LiftToFroLvl2>();
  lift->Steps = {a, b};
  RunTo(kFrame);
  EXPECT_TRUE(LoggedError("Steps[2]")) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_FALSE(lift->IsCallPending("AfterStat2"));
  RunTo(10);
  EXPECT_NEAR(a->transform().localPosition().x, 0, 1e-3f);
  EXPECT_NEAR(b->transform().localPosition().x, -35, 1e-3f);
}

// A single target never set: an error line, and the piece stands still.
TEST_F(MoversTest, EmptyReferenceLogsAndStops) {
  auto* m = Make("Mover")->AddComponent<MeveStep>();
  RunTo(3);
  EXPECT_TRUE(LoggedError("Step"));
  EXPECT_FALSE(m->IsCallPending());
}

}  // namespace
}  // namespace obstacletest
