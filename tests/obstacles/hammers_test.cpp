// Hammers, see-saws, poles and starting gate: the angles and rhythm of each swing and tilt, the
// shorter arc through 0, a pause in mid-swing, the gate that opens once, and a hammer that hits
// the ball through the physics.
#include "obstacles/hammers.h"

#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "core/ui_manager.h"
#include "engine/physics/physics.h"
#include "tests/obstacles/pingpong_fixture.h"

namespace obstacletest {
namespace {

constexpr double t0 = kFrame;  // the first step runs in the first frame

class HammersTest : public PiecesTest {
 protected:
  static float Angle(GameObject* g, Vector3 e) { return AngleTo(g->transform().rotation(), e); }
};

// Two-sided hammer: from 4 s, 0.6 s swings to x 85 and to x 275 (-85), 0.7 s apart, never
// passing x 180; one placed at x 300 first swings up through 360 (the shorter 145 degrees).
TEST_F(HammersTest, TwoSidedHammerSwingsThroughZero) {
  for (float start : {0.0f, 300.0f}) {
    SCOPED_TRACE(start);
    Runtime::Reset();
    GameObject* h = Make("Hammer");
    h->transform().SetRotation(Quaternion::Euler(start, 0, 0));
    Make("Swing")->AddComponent<TwoSidesHammerHit>()->MySutthi = h;
    RunTo(t0 + 4 - kFrame);
    EXPECT_LT(Angle(h, {start, 0, 0}), 1e-3f) << "still before 4 s";
    float nearest180 = 360;
    auto watch = [&](double until) {
      while (Now() < until - 1e-6) {
        Runtime::Get().Tick(kFrame);
        nearest180 = std::min(nearest180, Angle(h, {180, 0, 0}));
      }
    };
    watch(t0 + 4 + 0.6 + kFrame);
    EXPECT_LT(Angle(h, {85, 0, 0}), 0.05f);
    watch(t0 + 4.7 + 0.6 + kFrame);
    EXPECT_LT(Angle(h, {275, 0, 0}), 0.05f);
    watch(t0 + 5.4 + 0.6 + kFrame);
    EXPECT_LT(Angle(h, {85, 0, 0}), 0.05f);
    EXPECT_GE(nearest180, 95 - 0.05f) << "passed through 180";
  }
}

struct SwingRow {
  const char* name;
  std::function<void(GameObject* host, GameObject* target)> add;
  double first;   // time of the first step
  Vector3 a, b;   // world Euler angles of the two steps
  float time;     // of a swing
  double afterA;  // from step A to step B
  double afterB;  // from step B to step A
  bool local;
};

const SwingRow kSwings[] = {
    {"HammerLeftRight",
     [](GameObject* h, GameObject* t) { h->AddComponent<HammerLeftRight>()->MySutthi = t; },
     4,
     {0, 0, 0},
     {85, 0, 0},
     0.5f,
     0.7,
     0.7,
     false},
    {"HammerRotate",
     [](GameObject* h, GameObject* t) { h->AddComponent<HammerRotate>()->ThirigeSutthi = t; },
     0,
     {0, 0, 0},
     {0, 0, 40},
     0.75f,
     1,
     3.5,
     false},
    {"RotateHorizon",
     [](GameObject* h, GameObject* t) { h->AddComponent<RotateHorizon>()->Steps = {t}; },
     0,
     {80, 0, 0},
     {100, 0, 0},
     2,
     2,
     2,
     true},
};

// Each swing reaches its angle after its time and the steps keep their rhythm.
TEST_F(HammersTest, SwingsKeepTheirAnglesAndRhythm) {
  for (const SwingRow& row : kSwings) {
    SCOPED_TRACE(row.name);
    Runtime::Reset();
    // Only the named angle turns; a local piece turns inside its turned parent.
    GameObject* parent = Make("Level", {3, 0, 0});
    if (row.local) parent->transform().SetRotation(Quaternion::Euler(0, 30, 0));
    GameObject* h = Make("Piece", {}, parent);
    row.add(Make("Driver"), h);
    auto angle = [&](Vector3 e) {
      return row.local ? AngleTo(h->transform().localRotation(), e)
                       : AngleTo(h->transform().rotation(), e);
    };
    double step = t0 + row.first;
    for (int n = 0; n < 4; ++n) {
      bool isA = n % 2 == 0;
      RunTo(step + row.time + kFrame);
      EXPECT_LT(angle(isA ? row.a : row.b), 0.1f) << "step " << n;
      step += isA ? row.afterA : row.afterB;
    }
  }
}

// The completion see-saw tilts again as each tilt ends.
TEST_F(HammersTest, SeaSawTiltsOnCompletion) {
  GameObject* plate = Make("Plate");
  plate->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
  Make("SeaSaw")->AddComponent<SeaSawLvl3>()->Steps = {plate};
  RunTo(t0 + 2 + kFrame);
  EXPECT_LT(AngleTo(plate->transform().localRotation(), {80, 0, 0}), 0.1f);
  RunTo(t0 + 4 + 3 * kFrame);
  EXPECT_LT(AngleTo(plate->transform().localRotation(), {100, 0, 0}), 0.1f);
}

// The light pole: base in world z, pole in local z, from 0 to 180 and back (180 is not
// shifted), 0.5 s turns, first at 3 s, 3.6 s a cycle.
TEST_F(HammersTest, LightPoleFlipsWithItsBase) {
  GameObject* base = Make("Base");
  GameObject* pole = Make("Pole", {0, 1, 0}, base);
  auto* m = Make("Light")->AddComponent<LightPoleMove>();
  m->Basement = base;
  m->Pole = pole;
  RunTo(t0 + 3 + 0.25);
  float midway = base->transform().eulerAngles().z;
  EXPECT_GT(midway, 60) << "turning up through 90";
  EXPECT_LT(midway, 170);
  RunTo(t0 + 3.5 + kFrame);
  EXPECT_LT(AngleTo(base->transform().rotation(), {0, 0, 180}), 0.1f);
  EXPECT_LT(AngleTo(pole->transform().localRotation(), {0, 0, 180}), 0.1f);
  RunTo(t0 + 4.8 + 0.5 + kFrame);
  EXPECT_LT(AngleTo(base->transform().rotation(), {0, 0, 0}), 0.1f);
  EXPECT_LT(AngleTo(pole->transform().localRotation(), {0, 0, 0}), 0.1f);
}

// The gate opens once, 2 s after the start, and nothing is pending afterwards.
TEST_F(HammersTest, StartingGateOpensOnce) {
  GameObject* right = Make("Right");
  GameObject* left = Make("Left");
  auto* g = Make("Gate")->AddComponent<StartingGateAnim>();
  g->RightSide = right;
  g->LeftSide = left;
  RunTo(t0 + 2 - kFrame);
  EXPECT_LT(AngleTo(right->transform().rotation(), {0, 0, 0}), 1e-3f);
  RunTo(t0 + 2.5 + kFrame);
  EXPECT_LT(AngleTo(right->transform().rotation(), {270, 0, 0}), 0.1f);
  EXPECT_LT(AngleTo(left->transform().rotation(), {265, 180, 0}), 0.1f);
  EXPECT_FALSE(g->IsCallPending());
  EXPECT_EQ(engine::Tween::Count(right) + engine::Tween::Count(left), 0);
  right->transform().SetRotation(Quaternion::Identity());
  RunTo(20);
  EXPECT_LT(AngleTo(right->transform().rotation(), {0, 0, 0}), 1e-3f);
}

// A pause mid-swing freezes the hammer; it then finishes the swing and keeps its rhythm.
TEST_F(HammersTest, PauseFreezesAHammerMidSwing) {
  GameObject* h = Make("Hammer");
  h->transform().SetRotation(Quaternion::Euler(85, 0, 0));
  Make("Swing")->AddComponent<HammerLeftRight>()->MySutthi = h;
  RunTo(t0 + 4.3);
  Quaternion mid = h->transform().rotation();
  EXPECT_GT(AngleTo(mid, {0, 0, 0}), 1);
  Paused(2);
  EXPECT_EQ(h->transform().rotation(), mid);
  RunTo(t0 + 4.5 + kFrame);
  EXPECT_LT(AngleTo(h->transform().rotation(), {0, 0, 0}), 0.05f);
  RunTo(t0 + 4.7 + 0.5 + kFrame);
  EXPECT_LT(AngleTo(h->transform().rotation(), {85, 0, 0}), 0.05f);
}

TEST_F(HammersTest, MissingHammerStopsTheChain) {
  auto* m = Make("Swing")->AddComponent<HammerRotate>();
  RunTo(2);
  EXPECT_TRUE(LoggedError("ThirigeSutthi"));
  EXPECT_FALSE(m->IsCallPending());
}

// Records the tags of the bodies that hit its object.
class HitProbe : public engine::Behaviour {
 public:
  std::vector<std::string> hits;
  void OnCollisionEnter(const engine::Collision& c) override {
    if (c.gameObject) hits.push_back(c.gameObject->tag());
  }
};

// A hammer swinging on a pivot 4 above the ground: its head (a kinematic body tagged "Hammer")
// passes through (0, 1, 0) at the bottom of the swing, from 4 s on.
void BuildSwingingHammer() {
  engine::Physics::gravity = Vector3::Zero();
  GameObject* pivot = PiecesTest::Make("Pivot", {0, 4, 0});
  pivot->transform().SetRotation(Quaternion::Euler(85, 0, 0));
  GameObject* head = PiecesTest::Make("Head", {0, -3, 0}, pivot);
  head->SetTag("Hammer");
  head->AddComponent<engine::BoxCollider>();
  head->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  PiecesTest::Make("Swing")->AddComponent<HammerLeftRight>()->MySutthi = pivot;
}

GameObject* BallUnderTheHammer() {
  GameObject* ball = PiecesTest::Make("Ball", {0, 1, 0});
  ball->SetTag("Player");
  ball->AddComponent<engine::SphereCollider>();
  return ball;
}

// The swinging head meets a body resting under the pivot through the physics, at the bottom of
// its first swing.
TEST_F(HammersTest, SwingingHammerHitsABodyBelow) {
  BuildSwingingHammer();
  GameObject* ball = BallUnderTheHammer();
  ball->AddComponent<engine::Rigidbody>();
  auto* probe = ball->AddComponent<HitProbe>();
  RunTo(t0 + 3.9);
  EXPECT_TRUE(probe->hits.empty()) << "the hammer waits 4 s";
  RunTo(t0 + 4.6);
  ASSERT_FALSE(probe->hits.empty());
  EXPECT_EQ(probe->hits.front(), "Hammer");
}

}  // namespace
}  // namespace obstacletest

#include "tests/core/state_fixture.h"

namespace obstacletest {
namespace {

template <class T>
void SetRef(engine::Component& c, const char* field, T* value) {
  auto fields = engine::FieldList::Of(c);
  engine::FieldAccess* f = fields.Find(field);
  ASSERT_NE(f, nullptr) << field;
  static_cast<engine::Ref<T>*>(f->ptr())->Reset(value);
}

class HammerBallTest : public statetest::StateTest {};

// The player ball under the swinging hammer: the hit hides the ball, makes it kinematic and runs
// the fail-or-continue check (no save point active: the level fails).
TEST_F(HammerBallTest, HammerHitHidesTheBallAndFailsTheLevel) {
  PlayerController::ResetStatics();
  MakeHandler();
  GameObject* gmObj = GameObject::Create("GameManager");
  gmObj->SetTag("GameManager");
  auto* gm = gmObj->AddComponent<GameManager>();
  for (const char* panel : {"LevelFail_UI", "LevelComplete_UI", "Controls_UI", "SavePoint_UI"}) {
    GameObject* p = GameObject::Create(panel);
    p->SetActive(false);
    SetRef(*gm, panel, p);
  }
  BuildSwingingHammer();
  GameObject* ballObj = BallUnderTheHammer();
  auto* body = ballObj->AddComponent<engine::Rigidbody>();
  auto* ball = ballObj->AddComponent<PlayerController>();
  ball->myRBody = body;
  Runtime::Get().Tick(kFrame);
  StaticVariables::Is_LevelComplete = StaticVariables::Is_LevelFailed = false;
  StaticVariables::Is_GameStart = true;
  Savepoints::noSavePoints = true;

  PiecesTest::RunTo(t0 + 3.9);
  EXPECT_EQ(ballObj->transform().localScale(), Vector3::One());
  PiecesTest::RunTo(t0 + 4.6);
  EXPECT_EQ(ballObj->transform().localScale(), Vector3::Zero());
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(gm->LevelFail_UI->activeSelf()) << "the fail page of the fail-or-continue check";
}

}  // namespace
}  // namespace obstacletest
