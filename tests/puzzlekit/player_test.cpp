// The kit ball and its camera: the double-tap jump, steering by stick and by tilt in the
// camera's ground frame, no control in the air, leaving a platform when put elsewhere, and the
// camera's turning limits.
#include "puzzlekit/mk_player.h"

#include <algorithm>
#include <utility>

#include "kit_fixture.h"
#include "puzzlekit/ip_rotator.h"

namespace kittest {
namespace {

using engine::Input::FeedTouchDown;
using engine::Input::FeedTouchMove;
using engine::Input::FeedTouchUp;

class PlayerTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    Floor();
    MakeGame();
    MakeBall();
    left = Stick("LeftStick", 0);
    right = Stick("RightStick", 540);
    ball->leftStick = left;
    ball->rightStick = right;
    camera->rightStick = right;
    ball->controlForce = 500;
    ball->jumpForce = 300;
    MakeScene({Spawn("Start", {0, 0, 0})});
  }
  MobileJoystick* Stick(const std::string& name, float x) {
    GameObject* g = GameObject::Create(name);
    auto* s = g->AddComponent<MobileJoystick>();
    s->touchPad = true;
    engine::PlainLoadContext ctx;
    engine::FieldList fields = engine::FieldList::Of(*s);
    fields.Find("touchZone")->Load(engine::json::array({x, 0, 540, 960}), ctx);
    return s;
  }
  void Ready() {
    StartLevel();
    PastCountdown();
    Seconds(0.3f);  // settled on the floor
  }
  void Tap(int finger) {
    FeedTouchDown(finger, {800, 400});
    Watch(1);
    FeedTouchUp(finger);
    Watch(2);
  }
  // Runs frames, counting jumps: frames in which the ball's upward speed rose past 3 units a
  // second (a landing does not).
  void Watch(int frames) {
    for (int i = 0; i < frames; ++i) {
      float last = body->velocity().y;
      Frames(1);
      if (body->velocity().y > 3 && last <= 3) ++jumps;
    }
  }
  int JumpsOver(float seconds) {
    Watch(static_cast<int>(seconds * 60));
    return std::exchange(jumps, 0);
  }
  int jumps = 0;

  MobileJoystick *left = nullptr, *right = nullptr;
};

TEST_F(PlayerTest, TheSticksShowWhenTheBallAndCameraStart) {
  EXPECT_FALSE(left->gameObject().activeSelf());
  StartLevel();
  EXPECT_TRUE(left->gameObject().activeSelf());
  EXPECT_TRUE(right->gameObject().activeSelf());
  EXPECT_EQ(ballObject->name(), "IPPlayer");
}

TEST_F(PlayerTest, DoubleTapJumpsOnceUntilTheCountLeavesTwo) {
  Ready();
  Tap(0);
  FeedTouchDown(0, {800, 400});  // the second tap, held
  int first = JumpsOver(2.0f);
  EXPECT_EQ(first, 1);
  EXPECT_NEAR(body->velocity().y, 0, 0.5f);  // landed again, finger still down
  FeedTouchUp(0);
  Seconds(0.5f);
  Tap(0);
  Tap(0);
  EXPECT_EQ(JumpsOver(2.0f), 1);  // a fresh double tap jumps again
}

TEST_F(PlayerTest, ThirdTapGivesNoFurtherJump) {
  Ready();
  Tap(0);
  Tap(0);
  Tap(0);
  EXPECT_EQ(JumpsOver(1.5f), 1);
}

TEST_F(PlayerTest, AnAirborneBallNeitherJumpsNorSteers) {
  Ready();
  ballObject->transform().SetPosition({0, 6, 0});
  body->SetVelocity({});
  Frames(1);
  FeedTouchDown(1, {100, 100});
  Frames(1);
  FeedTouchMove(1, {370, 370});  // full deflection right and forward
  Seconds(0.3f);
  EXPECT_NEAR(body->velocity().x, 0, 1e-4f);
  EXPECT_NEAR(body->velocity().z, 0, 1e-4f);
  Tap(0);
  Tap(0);
  EXPECT_LT(body->velocity().y, 0);
}

TEST_F(PlayerTest, StickSteersInTheCameraGroundFrame) {
  Ready();  // spawn heading 0: forward is +z, right is +x
  FeedTouchDown(1, {270, 300});
  Frames(1);
  FeedTouchMove(1, {270, 300 + 480});  // full forward
  Seconds(0.5f);
  // 500 x 0.02 per step on a 1-unit mass for 0.5 s pushes up to 5 units/s (less while rolling).
  EXPECT_GT(body->velocity().z, 2.5f);
  EXPECT_LT(body->velocity().z, 5.1f);
  EXPECT_NEAR(body->velocity().x, 0, 0.05f);
  FeedTouchMove(1, {530, 300});  // right only (the other stick's zone starts at 540)
  body->SetVelocity({});
  Seconds(0.5f);
  EXPECT_GT(body->velocity().x, 2.0f);
}

TEST_F(PlayerTest, RepositionTakesTheBallOffACarryingPlatformOnly) {
  Ready();
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition({5, 0, 5});
  GameObject* holder = GameObject::Create("Holder");
  GameObject* platform = Box("Platform", {0, -2, 0}, {4, 0.4f, 4});
  platform->AddComponent<IPRotator>();
  for (GameObject* parent : {holder, platform}) {
    ballObject->transform().SetParent(&parent->transform());
    ball->Reposition(target, {0, 1, 0});
    EXPECT_NEAR((BallPos() - Vector3(5, 1, 5)).Magnitude(), 0, 1e-5f);
    EXPECT_EQ(ballObject->transform().parent(), parent == holder ? &holder->transform() : nullptr);
  }
}

TEST_F(PlayerTest, TiltIsNeutralAtGoAndItsZPushesBackwards) {
  ball->useAccelerometer = true;
  ball->accelDeadZone = 0.1f;
  ball->accelSensitivityH = 2;
  ball->accelSensitivityV = 2;
  engine::Input::FeedAcceleration({0.3f, 0, -0.8f});  // held tilted when "GO!" sounds
  Ready();
  EXPECT_FALSE(left->gameObject().activeSelf());
  EXPECT_NEAR(body->velocity().Magnitude(), 0, 0.05f);

  engine::Input::FeedAcceleration({0.3f, 0, -0.75f});  // within the dead zone of the rest
  Seconds(1);
  EXPECT_NEAR(body->velocity().Magnitude(), 0, 0.05f);

  engine::Input::FeedAcceleration({0.3f, 0, -0.3f});  // z grows: backwards
  Seconds(1);
  EXPECT_LT(body->velocity().z, -1);
  EXPECT_NEAR(body->velocity().x, 0, 0.05f);
}

TEST_F(PlayerTest, CameraElevationStaysWithinOneRadian) {
  Ready();
  engine::Input::FeedAxis("Camera Vertical", -1);
  camera->joystickSensitivity = 2;
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(camera->Elevation(), 1);
  engine::Input::FeedAxis("Camera Vertical", 1);
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(camera->Elevation(), 0);
}

TEST_F(PlayerTest, StickTurnsTheCameraTheOtherWayToTheAxis) {
  Ready();
  float h0 = camera->Azimuth();
  engine::Input::FeedAxis("Camera Horizontal", 1);
  Seconds(0.5f);
  float afterAxis = camera->Azimuth();
  EXPECT_GT(afterAxis, h0);
  engine::Input::FeedAxis("Camera Horizontal", 0);
  FeedTouchDown(2, {800, 400});
  Frames(1);
  FeedTouchMove(2, {800 + 270, 400});
  Seconds(0.5f);
  EXPECT_LT(camera->Azimuth(), afterAxis);
  // Wherever it turns, the camera stays `distance` from the ball.
  EXPECT_NEAR((camera->transform().position() - BallPos()).Magnitude(), 6, 1e-3f);
}

}  // namespace
}  // namespace kittest
