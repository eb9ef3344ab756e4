// Rotators and props: what a pause does to spinners that turn per frame, per second of game time
// and per physics step; the bobbing platform, pendulums, asteroid wrap, texture scroll, wheel.
#include "obstacles/props.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "tests/support/capture.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Runtime;
using engine::Vector3;

namespace {

// Builds single props in an empty world, sets their public fields, ticks a fixed number of frames
// and compares the angle, position or offset reached with a value worked out by hand. PropTest
// resets the runtime around each test and supplies the tick and angle helpers, along with the
// captured log lines. Because a frame lasts one physics step, a frame count serves as a step count
// too, and 50 frames make one second. The closing test runs whole family prefabs from the data
// folder instead.
constexpr float kFrame = 0.02f;  // one physics step per frame while running

class PropTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override {
    // The pause test ends with the clock stopped, so the scale is put back to 1 here.
    engine::Time::SetTimeScale(1);
    Runtime::Reset();
  }
  static void Frames(int n) { Runtime::Get().Run(n, kFrame); }
  // The angle between two rotations has no sign and stays within 180 degrees, so this measures a
  // turn only for an object that started unrotated and hasn't gone past half a turn: 190 degrees
  // would read as 170.
  static float AngleFromStart(GameObject* g) {
    return Quaternion::Angle(Quaternion::Identity(), g->transform().rotation());
  }
  testsupport::LoggedLines errors;
};

// Per frame (tireRevolve, RotSphere, AsteroidMovement) goes on in a pause; per second of game
// time (Rotate) and per physics step (RotateObject, RotateObjectNew) stand still.
TEST_F(PropTest, PauseStopsTimeAndPhysicsSpinnersButNotPerFrameOnes) {
  auto* tire = GameObject::Create("Tire")->AddComponent<tireRevolve>();
  tire->_z = 1;
  GameObject* globe = GameObject::Create("Globe");
  GameObject::Create("Globes")->AddComponent<RotSphere>()->Globe.push_back(globe);
  auto* rotate = GameObject::Create("Rotate")->AddComponent<Rotate>();
  rotate->_myAxis = Rotate::y;
  rotate->speed = 50;
  auto* spin = GameObject::Create("Spin")->AddComponent<RotateObject>();
  spin->speed = 1;
  auto* spinNew = GameObject::Create("SpinNew")->AddComponent<RotateObjectNew>();
  spinNew->speed = 1;
  spinNew->axis = RotateObjectNew::RotationAxis::X;
  GameObject* rock = GameObject::Create("Asteroid");
  auto* rows = GameObject::Create("Asteroids")->AddComponent<AsteroidMovement>();
  rows->astrdsRight = {rock};
  // A new AsteroidMovement starts with empty slots, and an empty slot logs an error, so the unused
  // row is cleared to keep the final errors check valid.
  rows->astrdsLeft.clear();

  Frames(10);
  // Ten frames at one degree each for the tire and half a degree each for the globe. Rotate gets
  // 50 degrees a second for 0.2 s, which is also 10. The rock moves 0.01 towards negative x per
  // frame.
  EXPECT_NEAR(AngleFromStart(&tire->gameObject()), 10, 1e-2f);
  EXPECT_NEAR(AngleFromStart(globe), 5, 1e-2f);
  EXPECT_NEAR(AngleFromStart(&rotate->gameObject()), 50 * 10 * kFrame, 1e-2f);
  EXPECT_NEAR(AngleFromStart(&spin->gameObject()), 10, 1e-2f);
  EXPECT_NEAR(AngleFromStart(&spinNew->gameObject()), 10, 1e-2f);
  EXPECT_NEAR(rock->transform().localPosition().x, -0.1f, 1e-5f);

  engine::Time::SetTimeScale(0);
  Frames(10);
  // Ten more frames at time scale 0: the per-frame pieces double their totals (tire 20, globe 10,
  // rock -0.2), while the other three still read their values from before the pause.
  EXPECT_NEAR(AngleFromStart(&tire->gameObject()), 20, 1e-2f);
  EXPECT_NEAR(AngleFromStart(globe), 10, 1e-2f);
  EXPECT_NEAR(rock->transform().localPosition().x, -0.2f, 1e-5f);
  EXPECT_NEAR(AngleFromStart(&rotate->gameObject()), 50 * 10 * kFrame, 1e-2f);
  EXPECT_NEAR(AngleFromStart(&spin->gameObject()), 10, 1e-2f);
  EXPECT_NEAR(AngleFromStart(&spinNew->gameObject()), 10, 1e-2f);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PropTest, PhysicsSpinnerTurnsOnlyAsRotationWithSpeedAndWhileEnabled) {
  // Three ways not to turn: no speed set, the pendulum type, and a disabled component. At one
  // degree per step for each unit of speed, 20 frames would otherwise turn the second by 100
  // degrees and the third by 60.
  auto* still = GameObject::Create("Still")->AddComponent<RotateObject>();
  auto* pendulum = GameObject::Create("Pendulum")->AddComponent<RotateObject>();
  pendulum->r_type = Typee::Pendulum;
  pendulum->speed = 5;
  pendulum->pendulum_dist = 0;  // no swing: only the spin could turn it
  auto* off = GameObject::Create("Off")->AddComponent<RotateObject>();
  off->speed = 3;
  off->set_enabled(false);
  Frames(20);
  EXPECT_NEAR(AngleFromStart(&still->gameObject()), 0, 1e-3f);
  EXPECT_NEAR(AngleFromStart(&pendulum->gameObject()), 0, 1e-2f);
  EXPECT_NEAR(AngleFromStart(&off->gameObject()), 0, 1e-3f);
}

// A pendulum at local angle 10 with reach 20 starts at -10 (reported 350) and swings through 0 to
// 30 and back, the shorter way.
TEST_F(PropTest, PendulumSwingsAboutItsStartAngle) {
  GameObject* g = GameObject::Create("Blade");
  g->transform().SetLocalEulerAngles({0, 0, 10});
  auto* p = g->AddComponent<RotateObject>();
  p->r_type = Typee::Pendulum;
  p->pendulum_dist = 20;
  p->pendumum_time = 1;
  Frames(1);
  EXPECT_NEAR(g->transform().localEulerAngles().z, 350, 0.5f);
  // Euler angles are read back as 0 to 360, so readings above 180 are folded to negative ones: 350
  // becomes -10. Without this the low end of the swing would count as the maximum.
  auto z = [&] {
    float a = g->transform().localEulerAngles().z;
    return a > 180 ? a - 360 : a;
  };
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    lo = std::min(lo, z());
    hi = std::max(hi, z());
  }
  EXPECT_NEAR(lo, -10, 0.5f);
  EXPECT_NEAR(hi, 30, 0.5f);
}

// The bob fraction: with factor 2 it dwells at the ends while |sin| >= 0.5.
TEST_F(PropTest, BobFractionClampsAndDwells) {
  struct Case {
    float sinValue, factor, want;
  };
  // The wanted values follow sin * factor / 2 + 0.5, limited to 0..1. For 0.25 with factor 2 that
  // is 0.25 + 0.5 = 0.75; for 0.7 with factor 2 it is 1.2, cut to 1.
  const Case cases[] = {{0, 1, 0.5f}, {1, 1, 1},     {-1, 1, 0},       {0.5f, 2, 1},
                        {0.7f, 2, 1}, {-0.5f, 2, 0}, {0.25f, 2, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sinValue) + " x" + std::to_string(c.factor));
    EXPECT_NEAR(MoveUpAndDown::Fraction(std::asin(c.sinValue), 1, c.factor), c.want, 1e-5f);
  }
}

TEST_F(PropTest, BobbingPlatformFollowsGameTimeAndHoldsWhenTriggerControlled) {
  GameObject* g = GameObject::Create("Platform");
  g->transform().SetLocalPosition({1, 2, 3});
  auto* bob = g->AddComponent<MoveUpAndDown>();
  bob->endPos = {0, 4, 0};
  Frames(25);  // 0.5 s
  // The test leaves the matching fields of bob alone, so 1.5 and 1 have to agree with the
  // component's own defaults. endPos acts as an offset from the start: y runs from 2 to 6, not to
  // 4.
  float t = MoveUpAndDown::Fraction(engine::Time::time(), 1.5f, 1);
  EXPECT_NEAR(g->transform().localPosition().y, 2 + 4 * t, 1e-4f);
  bob->isTriggerControled = true;
  Vector3 held = g->transform().localPosition();
  Frames(25);
  EXPECT_EQ(g->transform().localPosition(), held);
}

// The right row wraps strictly below -100: -99.995 - 0.01 jumps to 100 in the same frame; one
// landing exactly on -100 wraps a frame later. The left row mirrors it.
TEST_F(PropTest, AsteroidsWrapAtTheEdges) {
  GameObject* a = GameObject::Create("A");
  a->transform().SetLocalPosition({-99.995f, 1, 2});
  GameObject* b = GameObject::Create("B");
  b->transform().SetLocalPosition({-99.99f, 0, 0});
  GameObject* c = GameObject::Create("C");
  c->transform().SetLocalPosition({99.995f, 0, 0});
  auto* rows = GameObject::Create("Rows")->AddComponent<AsteroidMovement>();
  rows->astrdsRight = {a, b};
  rows->astrdsLeft = {c};
  Frames(1);
  EXPECT_EQ(a->transform().localPosition(), Vector3(100, 1, 2));
  EXPECT_NEAR(b->transform().localPosition().x, -100, 1e-4f);
  EXPECT_FLOAT_EQ(c->transform().localPosition().x, -100);
  // Rounding decides whether -99.99 - 0.01 comes out as exactly -100, so the late wrap is checked
  // only if it did: the next step would reach -100.01, which is below the edge and becomes 100.
  if (b->transform().localPosition().x == -100.0f) {
    Frames(1);
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 100);
  }
}

// The default three empty slots stop the frame's loop with an error (no crash).
TEST_F(PropTest, EmptyAsteroidSlotStopsTheFrame) {
  GameObject* a = GameObject::Create("A");
  auto* rows = GameObject::Create("Rows")->AddComponent<AsteroidMovement>();
  rows->astrdsLeft[0] = a;  // right row: 3 empty slots
  Frames(2);
  // One line per frame, not one per slot: the loop gives up at the first empty slot it meets. The
  // right row is handled before the left, so a gets no move.
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(a->transform().localPosition().x, 0);  // the left row never ran
}

TEST_F(PropTest, TextureScrollsWithGameTime) {
  GameObject* g = GameObject::Create("Belt");
  auto* renderer = g->AddComponent<engine::MeshRenderer>();
  engine::Material m0("m0"), m1("m1");
  renderer->SetSharedMaterials({&m0, &m1});
  auto* mover = g->AddComponent<MaterialMover>();
  mover->materialIndex = 1;
  mover->uvAnimationRate = {0.5f, 1};
  mover->textureName = "_BumpMap";
  Frames(10);
  // 0.2 s of game time at 0.5 and 1 per second give offsets of 0.1 and 0.2.
  EXPECT_NEAR(mover->offset().x, 0.1f, 1e-5f);
  engine::Material* live = renderer->materials()[1];
  EXPECT_NEAR(live->GetTextureOffset("_BumpMap").x, 0.1f, 1e-5f);
  EXPECT_NEAR(live->GetTextureOffset("_BumpMap").y, 0.2f, 1e-5f);
  engine::Time::SetTimeScale(0);
  Frames(10);
  EXPECT_NEAR(mover->offset().x, 0.1f, 1e-5f);
  EXPECT_TRUE(errors.empty());

  // An index beyond the renderer's list: an error per frame, no crash.
  mover->materialIndex = 5;
  engine::Time::SetTimeScale(1);
  Frames(2);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(PropTest, BladeSwingsAfterItsDelay) {
  GameObject* g = GameObject::Create("Sword");
  auto* sword = g->AddComponent<rotateSward>();
  sword->rotateTo = 60;
  sword->delatTime = 1;
  Frames(45);
  EXPECT_NEAR(g->transform().localEulerAngles().z, 0, 1e-3f);
  float hi = 0;
  for (int i = 0; i < 150; ++i) {  // the 2 s swing out and the start of the way back
    Frames(1);
    float z = g->transform().localEulerAngles().z;
    hi = std::max(hi, z > 180 ? z - 360 : z);
  }
  EXPECT_NEAR(hi, 60, 0.5f);
  // The loop ends 3.9 s after the start, and the swing out lasts from 1 s to 3 s, so by now the
  // blade must be on its way back. A blade that stopped at 60 would fail here.
  EXPECT_LT(g->transform().localEulerAngles().z, 59);
}

TEST_F(PropTest, WheelSteersDrivesAndReleasesItsBrake) {
  GameObject* g = GameObject::Create("Wheel");
  auto* body = g->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  auto* col = g->AddComponent<engine::WheelCollider>();
  GameObject* mesh = GameObject::Create("mesh_Wheel");
  mesh->transform().SetParent(&g->transform(), false);
  auto* wheel = g->AddComponent<Wheel>();
  wheel->maxAngle = 30;
  wheel->offset = 2;
  Frames(1);
  wheel->Steer(0.5f);
  // The input is a fraction of maxAngle and the offset is added afterwards: 0.5 * 30 + 2 = 17.
  EXPECT_FLOAT_EQ(col->steerAngle(), 17);
  col->SetMotorTorque(7);
  col->SetBrakeTorque(9);
  wheel->Accelerate(100);  // unpowered: brake released, motor kept
  EXPECT_FLOAT_EQ(col->brakeTorque(), 0);
  EXPECT_FLOAT_EQ(col->motorTorque(), 7);
  wheel->powered = true;
  wheel->Accelerate(100);
  EXPECT_FLOAT_EQ(col->motorTorque(), 100);
  // No field hands the mesh to the wheel, so it has to find the child itself. The pose is read
  // without a frame in between, so both sides describe the same moment.
  wheel->UpdatePosition();
  Vector3 pos;
  Quaternion rot;
  col->GetWorldPose(pos, rot);
  EXPECT_EQ(mesh->transform().position(), pos);
}

TEST_F(PropTest, TotalsumAddsItsNumbers) {
  auto* sum = GameObject::Create("Sum")->AddComponent<Totalsum>();
  sum->numbers = {1, 2, 39};
  Frames(1);
  EXPECT_EQ(sum->total(), 42);
}

}  // namespace

// ---- the family prefabs of the data folder ----

#include <set>

#include "engine/app/application.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

namespace {

// Each family prefab loads, holds every piece of its family, and runs 10 s without an error.
TEST_F(PropTest, FamilyPrefabsHoldEveryPieceAndRun) {
  engine::AppSettings settings;
  settings.dataPath = BALLGAME_SOURCE_DIR "/data";
  engine::Application::Configure(settings);
  ASSERT_TRUE(engine::SceneManager::UseDataFolder(BALLGAME_SOURCE_DIR "/data"));
  engine::SceneFiles::Forget();
  struct Family {
    const char* prefab;
    std::vector<std::string> pieces;
  };
  const Family families[] = {
      {"KeyGates",
       {"GateLevelTwo", "GateLevelThree", "GateLevelFour", "GateLevelFive", "GateLevelSix",
        "GateLevelSeven", "GateLevelEight", "GateLevelNine", "GateLevelTen", "LevelOne_GamePlay",
        "GateLevelOne"}},
      {"Hazards",
       {"SpeedBallCold", "DragonFire", "FanRotate_Trig", "RotateBox_Trig", "HitHammer_Trig",
        "Ballmove_Trig", "FallBoxesSystem", "Trig_Boxes", "FallPlates", "PlatformMovementTween",
        "UfoController"}},
      {"AICars", {"wpobstacle", "TrigAICars", "Wheel", "tireRevolve"}},
      {"Props",
       {"Rotate", "MoveUpAndDown", "tireRevolve", "PendulumMovement", "RotSphere",
        "AsteroidMovement", "MaterialMover", "rotateSward", "RotateObject", "RotateObjectNew",
        "Totalsum", "SpawnBallMachine", "NewBehaviourScript", "SwingBall", "FallingPlateOnEnter",
        "FallingPlateOnExit"}},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.prefab);
    GameObject* root = nullptr;
    ASSERT_NO_THROW(root = engine::Instantiate(engine::SceneFiles::PrefabTemplate(f.prefab)));
    std::set<std::string> found;
    for (auto* c : root->GetComponentsInChildren<engine::Component>(true))
      found.insert(c->TypeName());
    for (const std::string& piece : f.pieces) EXPECT_TRUE(found.count(piece)) << piece;
    Frames(500);
    // errors isn't emptied between families, so a line logged by one fails the later ones too; the
    // first family reported is the one to look at.
    EXPECT_TRUE(errors.empty()) << errors.front();
    engine::Destroy(root);
    // Destroy leaves the removal to a later tick, so one frame runs before the next family is
    // built; otherwise the two would share the world.
    Frames(1);
  }
  engine::Application::Configure({});
}

}  // namespace
