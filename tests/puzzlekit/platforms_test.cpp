// Moving and turning platforms: the mover's stops and pauses (two-way, at every stop, one way),
// landing exactly on a stop, too few stops, its checkpoint restore; the rotator's steps in
// either direction; carrying the ball.
#include "puzzlekit/ip_mover.h"
#include "puzzlekit/ip_rotator.h"

#include <cmath>

#include "kit_fixture.h"

namespace kittest {
namespace {

class PlatformTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    MakeScene({Spawn("Start", {0, 0, -20})});  // no ball: the test unlocks the kit itself
    scene->gameObject().SetActive(true);
    Frames(1);
    scene->inputLocked = false;
  }
  // A mover over stops at the given positions, 2 units a second, pausing 1 s.
  IPMover* Mover(const std::vector<Vector3>& points, bool allStops = false, bool oneWay = false) {
    GameObject* g = GameObject::Create("Mover");
    g->SetActive(false);
    mover = g->AddComponent<IPMover>();
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* stop = GameObject::Create("Stop" + std::to_string(i));
      stop->transform().SetPosition(points[i]);
      mover->stops.emplace_back(stop);
    }
    mover->speed = 2;
    mover->stopDelay = 1;
    mover->pauseAtAllStops = allStops;
    mover->oneWay = oneWay;
    g->SetActive(true);
    return mover;
  }
  float Z() const { return mover->transform().position().z; }
  // The mover's z at each whole second from now, `n` of them.
  std::vector<float> Track(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      Seconds(1);
      out.push_back(std::round(Z() * 10) / 10);
    }
    return out;
  }
  IPRotator* Rotator(int step, ClockDirection dir = ClockDirection::Clockwise) {
    GameObject* g = GameObject::Create("Rotator");
    g->SetActive(false);
    rotator = g->AddComponent<IPRotator>();
    rotator->stepDegrees = step;
    rotator->speed = 90;
    rotator->stepDelay = 0.5f;
    rotator->direction = dir;
    g->SetActive(true);
    return rotator;
  }
  float Yaw() const { return rotator->transform().eulerAngles().y; }

  IPMover* mover = nullptr;
  IPRotator* rotator = nullptr;
};

TEST_F(PlatformTest, TwoWayMoverPausesOnlyAtTheEnds) {
  Mover({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}});
  Frames(1);
  // Pause, 0 -> 2 -> 4 without a stop at 2, pause, 4 -> 2 -> 0, pause, on again.
  EXPECT_EQ(Track(8), (std::vector<float>{0, 2, 4, 4, 2, 0, 0, 2}));
}

TEST_F(PlatformTest, PauseAtAllStopsPausesOnceAtEveryStop) {
  Mover({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}, true);
  Frames(1);
  EXPECT_EQ(Track(8), (std::vector<float>{0, 2, 2, 4, 4, 2, 2, 0}));
}

TEST_F(PlatformTest, OneWayMoverSwitchesItselfOffAtTheEndAndRunsBackWhenSwitchedOn) {
  Mover({{0, 0, 0}, {0, 0, 2}}, false, true);
  Seconds(2.5f);
  EXPECT_NEAR(Z(), 2, 1e-5f);
  EXPECT_FALSE(mover->activated);
  EXPECT_TRUE(mover->finished);
  Seconds(2);
  EXPECT_NEAR(Z(), 2, 1e-5f);
  mover->SwitchOn();
  Seconds(1.1f);  // the pause at the end ran out while it was off: straight back
  EXPECT_NEAR(Z(), 0, 1e-5f);
  Seconds(3);  // pause at the first stop, forward again, off at the last
  EXPECT_NEAR(Z(), 2, 1e-5f);
  EXPECT_FALSE(mover->activated);
}

TEST_F(PlatformTest, AStepThatWouldOvershootLandsOnTheStop) {
  Mover({{0, 0, 0}, {0.03f, 0, 1.001f}});
  mover->speed = 7;  // 0.14 a physics step: 1.001 is not a whole number of steps
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(mover->transform().position().z, 1.001f);
  EXPECT_FLOAT_EQ(mover->transform().position().x, 0.03f);
}

TEST_F(PlatformTest, TooFewStops) {
  Mover({{1, 2, 3}});
  Seconds(2);
  EXPECT_EQ(mover->transform().position(), Vector3(1, 2, 3));
  Mover({});
  Seconds(1);
  EXPECT_EQ(log.ErrorsContaining("You have not setup any waypoints for this moving object!"), 1);
  bool warned = false;
  for (auto& [level, text] : log.Logs())
    warned |= level == engine::LogLevel::Warning &&
              text == "This moving object only has 1 waypoint. It must have at least 2 in order "
                      "to move.";
  EXPECT_TRUE(warned);
}

TEST_F(PlatformTest, RestoreOfAnUnfinishedOneWayTripStartsItAgain) {
  Mover({{0, 0, 0}, {0, 0, 4}}, false, true);
  Seconds(2);  // halfway
  IPCheckpointManager::SaveCheckpointState();
  Seconds(0.5f);
  IPCheckpointManager::RestoreCheckpointState();
  EXPECT_NEAR(Z(), 0, 1e-5f);
  EXPECT_TRUE(mover->delayed);
  Seconds(0.9f);
  EXPECT_NEAR(Z(), 0, 1e-5f);  // a pause first
  Seconds(1.1f);
  EXPECT_GT(Z(), 0.1f);
}

TEST_F(PlatformTest, RestoreOfAFinishedOneWayTripKeepsItAtTheEnd) {
  Mover({{0, 0, 0}, {0, 0, 2}}, false, true);
  Seconds(3);
  IPCheckpointManager::SaveCheckpointState();
  IPCheckpointManager::RestoreCheckpointState();
  Seconds(3);
  EXPECT_NEAR(Z(), 2, 1e-5f);
  EXPECT_FALSE(mover->activated);
}

TEST_F(PlatformTest, RestoreOfATwoWayMoverPutsItBackMidTravel) {
  Mover({{0, 0, 0}, {0, 0, 4}});
  Seconds(2);
  float saved = Z();
  IPCheckpointManager::SaveCheckpointState();
  Seconds(1.5f);
  IPCheckpointManager::RestoreCheckpointState();
  EXPECT_NEAR(Z(), saved, 1e-5f);
  Seconds(0.5f);
  EXPECT_NEAR(Z(), saved + 1, 0.05f);  // travelling on, no pause
}

TEST_F(PlatformTest, RotatorTurnsWholeStepsEitherWay) {
  Rotator(90);
  Seconds(0.5f + 1.0f + 0.2f);  // the first pause, one step, into the next pause
  EXPECT_NEAR(Yaw(), 90, 1e-3f);
  Seconds(0.2f);
  EXPECT_NEAR(Yaw(), 90, 1e-3f);
  Seconds(1.2f);
  EXPECT_NEAR(Yaw(), 180, 1e-3f);
  Rotator(90, ClockDirection::Counterclockwise);
  Seconds(1.7f);
  EXPECT_NEAR(Yaw(), 270, 1e-3f);
}

TEST_F(PlatformTest, RotatorWithStepZeroNeverTurns) {
  Rotator(0);
  Seconds(3);
  EXPECT_NEAR(Yaw(), 0, 1e-3f);
}

TEST_F(PlatformTest, RotatorRestoreLogsItsAnglesAndRunsThePauseAgain) {
  Rotator(90);
  Seconds(1.6f);  // the first step is done (at 1.5 s); pausing until 2.0 s
  IPCheckpointManager::SaveCheckpointState();
  Seconds(0.3f);
  IPCheckpointManager::RestoreCheckpointState();
  int logged = 0;
  for (auto& [level, text] : log.Logs())
    logged += level == engine::LogLevel::Info && text.rfind("Angle = 90", 0) == 0 &&
              text.find("Rot Angle = 90") != std::string::npos;  // "Angle = 90.00001Rot ..."
  EXPECT_EQ(logged, 1);
  Seconds(0.4f);  // the restored pause runs a full 0.5 s again
  EXPECT_NEAR(Yaw(), 90, 1e-3f);
  Seconds(0.3f);
  EXPECT_GT(Yaw(), 95);
}

TEST_F(PlatformTest, CarriesTheBallAndAnyBodyLeavingLosesItsParent) {
  Floor({0, -5, 0}, {1, 1, 1});  // out of the way
  GameObject* holder = GameObject::Create("Holder");
  GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<engine::Rigidbody>();
  crate->transform().SetParent(&holder->transform());
  GameObject* ballish = GameObject::Create("IPPlayer");
  Mover({{0, 0, 0}, {0, 0, 4}});
  engine::Collision touchCrate, touchBall;
  touchCrate.gameObject = crate;
  touchCrate.rigidbody = crate->GetComponent<engine::Rigidbody>();
  touchBall.gameObject = ballish;
  mover->OnCollisionEnter(touchBall);
  EXPECT_EQ(ballish->transform().parent(), nullptr);  // attachPlayer clear: not carried
  mover->attachPlayer = true;
  mover->OnCollisionEnter(touchBall);
  mover->OnCollisionEnter(touchCrate);
  EXPECT_EQ(ballish->transform().parent(), &mover->transform());
  EXPECT_EQ(crate->transform().parent(), &holder->transform());  // only the ball rides
  mover->attachPlayer = false;
  mover->OnCollisionExit(touchCrate);
  mover->OnCollisionExit(touchBall);
  EXPECT_EQ(crate->transform().parent(), nullptr);
  EXPECT_EQ(ballish->transform().parent(), nullptr);
}

}  // namespace
}  // namespace kittest
