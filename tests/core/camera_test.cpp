// The follow camera: quarter turns and their record, the replay at a continue, the trigger turns
// that read the rotation quaternion's y, the follow, the test keys and the shop view.
#include <gtest/gtest.h>

#include <cmath>

#include "core/camera_controller.h"
#include "core/legacy_cameras.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "tests/support/expect_vector.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Runtime;
using engine::Vector3;

namespace {

using testsupport::ExpectNear;

// The offset from ball to camera before any turn: 3.5 above and 7 behind.
const Vector3 kBase{0, 3.5f, -7};

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    // The published instance is static and is cleared by hand, so that the first test can tell
    // that Start set it.
    CameraController::Instance.Reset();
    ball = GameObject::Create("Ball");
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    cam = go->AddComponent<CameraController>();
    // Set before the tick below, so the camera already has its target when Start runs.
    cam->Target = &ball->transform();
    Runtime::Get().Tick(1 / 60.f);  // Start
  }
  void TearDown() override { Runtime::Reset(); }

  GameObject* ball = nullptr;
  CameraController* cam = nullptr;
};

TEST_F(CameraTest, StartPublishesAndSetsTheBaseOffset) {
  EXPECT_EQ(CameraController::Instance.get(), cam);
  ExpectNear(cam->offSet, kBase);
}

TEST_F(CameraTest, PositiveQuarterTurnMovesTheCameraToTheBallsLeft) {
  // Behind the ball (looking along +z) to its left side (looking along +x).
  ExpectNear(CameraController::Turned(kBase, 90), Vector3(-7, 3.5f, 0));
  // The turn is about the vertical axis, so the height of 3.5 stays and the 7 behind the ball
  // becomes 7 to its right.
  ExpectNear(CameraController::Turned(kBase, -90), Vector3(7, 3.5f, 0));
}

// SlideView(true, ...) turns by +90 and writes "1", SlideView(false, ...) turns by -90 and writes
// "2". So "112" stands for 90 + 90 - 90 = 90 degrees.
TEST_F(CameraTest, RecordedTurnsReplayUpToTheSavedLength) {
  cam->SlideView(true, false);
  cam->SlideView(true, false);
  cam->SlideView(false, false);
  EXPECT_EQ(cam->lastSlide, "112");
  ExpectNear(cam->offSet, CameraController::Turned(kBase, 90));

  cam->savedPointSlideLength = 2;
  // Goes back to the base offset and plays the first two turns again; the third is dropped from
  // the record as well.
  cam->SlideViewSaved();
  EXPECT_EQ(cam->lastSlide, "11");
  ExpectNear(cam->offSet, Vector3(0, 3.5f, 7));  // turned by +180
}

TEST_F(CameraTest, ReplayWithNothingSavedOnlyRestoresTheBase) {
  cam->SlideView(false, false);
  cam->SlideView(true, true);  // a reset turn is not recorded
  EXPECT_EQ(cam->lastSlide, "2");
  // An offset that no turn could produce, so that restoring the base shows.
  cam->offSet = Vector3(1, 2, 3);
  cam->SlideViewSaved();
  EXPECT_EQ(cam->lastSlide, "");
  ExpectNear(cam->offSet, kBase);
}

TEST_F(CameraTest, SavedPointLengthMarksTheRecordAtTheSavePoint) {
  cam->SlideView(true, false);
  // Marks the record at one turn. The two turns that follow are undone by the replay.
  cam->SavedPointLength();
  cam->SlideView(false, false);
  cam->SlideView(false, false);
  EXPECT_EQ(cam->savedPointSlideLength, 1);
  cam->SlideViewSaved();
  EXPECT_EQ(cam->lastSlide, "1");
  ExpectNear(cam->offSet, CameraController::Turned(kBase, 90));
}

// The trigger turns add the rotation quaternion's raw y component, not the yaw angle.
TEST_F(CameraTest, TriggerTurnsReadTheQuaternionY) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*turn)(CameraController&);
    float degrees;  // expected turn with quaternion y = 0.5
  };
  // Each turn is its angle plus 0.5: 90 + 0.5, -90 + 0.5 and, for resetturn(30), -30 + 0.5. The
  // argument of resetturn therefore counts backwards.
  const Case cases[] = {
      {"leftturn", [](CameraController& c) { c.leftturn(); }, 90.5f},
      {"rightturn", [](CameraController& c) { c.rightturn(); }, -89.5f},
      {"resetturn 30", [](CameraController& c) { c.resetturn(30); }, -29.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A unit quaternion, as 0.25 + 0.75 = 1, for a yaw of 60 degrees. Reading the yaw angle
    // instead of y would make the first row 150 degrees, so the two cannot be mixed up.
    cam->transform().SetRotation(Quaternion(0, 0.5f, 0, std::sqrt(0.75f)));
    cam->offSet = kBase;
    cam->lastSlide.clear();
    k.turn(*cam);
    ExpectNear(cam->offSet, CameraController::Turned(kBase, k.degrees));
    EXPECT_EQ(cam->lastSlide, "");  // trigger turns are never recorded
  }
}

TEST_F(CameraTest, FollowsOnlyWhileGameStartIsSet) {
  ball->transform().SetPosition(Vector3(10, 0, 20));
  cam->transform().SetPosition(Vector3::Zero());
  // gamestart is still off, so the camera must not move, however far away the ball is.
  Runtime::Get().Run(30);
  ExpectNear(cam->transform().position(), Vector3::Zero());

  cam->gamestart = true;
  Runtime::Get().Run(1);
  Vector3 p = cam->transform().position();
  EXPECT_GT(p.z, 0);  // gliding, not jumping
  // The goal is the ball's z of 20 plus the offset of -7, which makes 13. One frame may cover only
  // part of the way.
  EXPECT_LT(p.z, 13);
  Runtime::Get().Run(240);
  ExpectNear(cam->transform().position(), Vector3(10, 3.5f, 13), 0.01f);
  ExpectNear(cam->desiredPosition, Vector3(10, 3.5f, 13));
  // Looks at the ball raised by 1.
  Vector3 want = (Vector3(10, 1, 20) - cam->transform().position()).Normalized();
  ExpectNear(cam->transform().forward(), want, 0.01f);
}

TEST_F(CameraTest, TestKeysTurnOnlyWhenSwipingIsOn) {
  // Swiping is off here, so the press must leave no record.
  engine::Input::FeedKey(engine::KeyCode::L, true);
  Runtime::Get().Tick(1 / 60.f);
  engine::Input::FeedKey(engine::KeyCode::L, false);
  Runtime::Get().Tick(1 / 60.f);
  EXPECT_EQ(cam->lastSlide, "");

  cam->Is_CanSwipe = true;
  for (auto key : {engine::KeyCode::L, engine::KeyCode::K, engine::KeyCode::K}) {
    engine::Input::FeedKey(key, true);
    Runtime::Get().Tick(1 / 60.f);
    // The release gets a frame of its own, so that the second K counts as a new press and not as
    // the same one held down.
    engine::Input::FeedKey(key, false);
    Runtime::Get().Tick(1 / 60.f);
  }
  // L adds a "1" and each K a "2".
  EXPECT_EQ(cam->lastSlide, "122");
}

TEST_F(CameraTest, ShopViewTweensToTheFixedPose) {
  // With the follow running, the camera would be pulled back to the ball while the tween moves it.
  cam->gamestart = false;
  cam->CamTween();
  Runtime::Get().Run(70);
  ExpectNear(cam->transform().localPosition(), Vector3(9.78f, 4, 0.9f));
  // The angles get a wider tolerance, since they are worked back from a rotation.
  ExpectNear(cam->transform().localEulerAngles(), Vector3(30, 124, 0), 0.05f);
}

// The older camera stands 2 above and 3 behind its target and turns its yaw towards it.
TEST(CameraManagerTest, StandsBehindAndAboveItsTarget) {
  Runtime::Reset();
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition(Vector3(0, 1, 5));
  auto* m = GameObject::Create("Cam")->AddComponent<CameraManager>();
  m->target = &target->transform();
  Runtime::Get().Tick(1 / 60.f);
  EXPECT_NEAR(m->transform().position().y, 3, 1e-4f);
  EXPECT_NEAR(m->transform().position().z, 2, 1e-4f);
  // The target is straight ahead, so the angle is 0. This is also the case that must not turn the
  // rotation into NaN.
  EXPECT_NEAR(m->tanangle, 0, 1e-4f);
  EXPECT_FALSE(std::isnan(m->transform().rotation().w));

  target->transform().SetPosition(Vector3(3, 1, 5));
  Runtime::Get().Tick(1 / 60.f);
  EXPECT_NEAR(m->x, 2.9f, 1e-4f);  // clamped
  // The target is 3 to the side and 3 ahead, which gives 45 degrees. The clamped 2.9 would give
  // about 44, so the angle comes from the real distance.
  EXPECT_NEAR(m->tanangle, 45, 1e-3f);
  // This test has no fixture, so it clears the runtime itself.
  Runtime::Reset();
}

}  // namespace
