// AI cars: a car waits until the ball enters its zone, then drives its waypoints at 3 units a
// second (stopping after the last, or looping), and pays 5 coins when the ball smashes it.
#include "obstacles/cars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/static_variables.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

using engine::GameObject;
using engine::Runtime;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 3 * kFrame;  // one frame's drive at the default speed

class CarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
      (level == engine::LogLevel::Error ? errors : infos).push_back(text);
    });
    ball = GameObject::Create("Ball");
    ball->SetTag("Player");
  }
  void TearDown() override {
    engine::Log::SetSink({});
    Runtime::Reset();
  }

  // A car at `start` with a path through `points`, woken by a zone.
  wpobstacle* MakeCar(Vector3 start, const std::vector<Vector3>& points) {
    car = GameObject::Create("Car");
    car->SetTag("AICars");
    car->transform().SetPosition(start);
    auto* driver = car->AddComponent<wpobstacle>();
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* wp = GameObject::Create("WP" + std::to_string(i));
      wp->transform().SetPosition(points[i]);
      driver->waypoints.push_back(&wp->transform());
    }
    zone = GameObject::Create("Zone")->AddComponent<TrigAICars>();
    zone->Waypoint_Script = driver;
    return driver;
  }
  Vector3 CarPos() const { return car->transform().position(); }
  static void Frames(int n) { Runtime::Get().Run(n, kFrame); }

  std::vector<std::string> errors, infos;
  GameObject* ball = nullptr;
  GameObject* car = nullptr;
  TrigAICars* zone = nullptr;
};

TEST_F(CarTest, WaitsUntilTheBallEntersItsZone) {
  wpobstacle* driver = MakeCar({0, 0, 0}, {{0, 0, 10}, {10, 0, 10}});
  Frames(30);
  EXPECT_FALSE(driver->enabled());
  EXPECT_EQ(CarPos(), Vector3(0, 0, 0));

  GameObject* rock = GameObject::Create("Rock");
  zone->Entered(*rock);  // not the ball
  Frames(5);
  EXPECT_EQ(CarPos(), Vector3(0, 0, 0));

  zone->Entered(*ball);
  EXPECT_TRUE(driver->enabled());
  Frames(1);
  EXPECT_NEAR(CarPos().z, kStep, 1e-5f);
  EXPECT_FLOAT_EQ(CarPos().x, 0);
}

// Without loop: within 1 unit of the last waypoint it retargets waypoint 0, moves one step
// towards it and stops for good.
TEST_F(CarTest, DrivesItsPathAndStopsAfterTheLastWaypoint) {
  wpobstacle* driver = MakeCar({0, 0, 0}, {{0, 0, 3}, {3, 0, 3}, {3, 0, 0}});
  Frames(1);
  zone->Entered(*ball);
  int frames = 0;
  while (driver->enabled() && frames < 1000) {
    Frames(1);
    ++frames;
  }
  ASSERT_FALSE(driver->enabled());
  EXPECT_EQ(driver->targetWaypoint(), 0);
  // It turned back towards waypoint 0 for exactly one step from within 1 unit of waypoint 2.
  Vector3 stopped = CarPos();
  EXPECT_LT(Vector3::Distance(stopped, {3, 0, 0}), 1 + kStep + 1e-4f);
  EXPECT_LT(stopped.x, 3);
  Frames(60);
  EXPECT_EQ(CarPos(), stopped);
  // The path is 3 + 3 + 2 units (retargeting within 1 unit of waypoints 0 and 1 cuts corners);
  // at 3 units a second that is well under 4 s.
  EXPECT_LT(frames, 4 * 60);
  EXPECT_TRUE(infos.empty());  // never exactly on the last waypoint with the default radius
}

TEST_F(CarTest, LoopDrivesFromTheLastWaypointStraightToTheFirst) {
  wpobstacle* driver = MakeCar({0, 0, 0}, {{0, 0, 3}, {3, 0, 3}});
  driver->loop = true;
  Frames(1);
  zone->Entered(*ball);
  // Round trips: the car keeps passing near both waypoints.
  int nearFirst = 0, nearLast = 0;
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    nearFirst += Vector3::Distance(CarPos(), {0, 0, 3}) < 1.01f;
    nearLast += Vector3::Distance(CarPos(), {3, 0, 3}) < 1.01f;
  }
  EXPECT_TRUE(driver->enabled());
  EXPECT_GT(nearFirst, 10);
  EXPECT_GT(nearLast, 10);
  EXPECT_FLOAT_EQ(CarPos().y, 0);
  EXPECT_NEAR(CarPos().z, 3, 1e-4f);  // the path runs along z = 3 once it has reached it
}

TEST_F(CarTest, StartingNearWaypointZeroHeadsForWaypointOne) {
  wpobstacle* driver = MakeCar({0, 0, 0.5f}, {{0, 0, 0}, {10, 0, 0}});
  Frames(1);
  zone->Entered(*ball);
  Frames(1);
  EXPECT_EQ(driver->targetWaypoint(), 1);
  EXPECT_GT(CarPos().x, 0);
}

// A radius below one frame's step lets the car land on the last waypoint: "destination".
TEST_F(CarTest, DestinationIsLoggedOnTheLastWaypoint) {
  wpobstacle* driver = MakeCar({0, 0, 0}, {{0, 0, 1}});
  driver->waypointRadius = 0.01f;
  Frames(1);
  zone->Entered(*ball);
  Frames(30);
  EXPECT_EQ(CarPos(), Vector3(0, 0, 1));
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(infos[0], "destination");
  EXPECT_FALSE(driver->enabled());
}

TEST_F(CarTest, PauseStopsTheCar) {
  MakeCar({0, 0, 0}, {{0, 0, 10}});
  Frames(1);
  zone->Entered(*ball);
  Frames(10);
  Vector3 at = CarPos();
  engine::Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(CarPos(), at);
  engine::Time::SetTimeScale(1);
  Frames(1);
  EXPECT_GT(CarPos().z, at.z);
}

// An empty path or slot: an error each frame and no move (no crash).
TEST_F(CarTest, EmptyPathOrSlotLogsAndHolds) {
  wpobstacle* driver = MakeCar({0, 0, 0}, {});
  Frames(1);
  zone->Entered(*ball);
  Frames(3);
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_EQ(CarPos(), Vector3(0, 0, 0));

  errors.clear();
  driver->waypoints.push_back(nullptr);
  Frames(2);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(CarPos(), Vector3(0, 0, 0));
}

// The ball smashes the car: 5 coins into the level's count, the driver off, the car removed.
TEST_F(CarTest, SmashedCarPaysFiveCoins) {
  GameManager::ResetStatics();
  PlayerController::ResetStatics();
  StaticVariables::ResetStatics();
  GameObject* holder = GameObject::Create("Holders");
  holder->SetActive(false);
  GameManager::Instance = holder->AddComponent<GameManager>();
  auto* player = holder->AddComponent<PlayerController>();

  wpobstacle* driver = MakeCar({0, 0, 0}, {{0, 0, 10}});
  Frames(1);
  zone->Entered(*ball);
  Frames(5);
  engine::Ref<GameObject> carRef = car;
  player->CollisionEntered(*car);
  EXPECT_EQ(GameManager::LEVELCOINS, 5);
  EXPECT_EQ(PlayerController::CarsBlastCount, 5);
  EXPECT_FALSE(driver->enabled());
  EXPECT_EQ(car->tag(), "Untagged");
  Frames(1);
  EXPECT_FALSE(carRef);

  GameManager::ResetStatics();
  PlayerController::ResetStatics();
  StaticVariables::ResetStatics();
}

// Through the physics engine: the ball rolling into the zone wakes the car.
TEST_F(CarTest, RollingIntoTheZoneWakesTheCar) {
  wpobstacle* driver = MakeCar({20, 0, 0}, {{20, 0, 10}});
  auto* box = zone->gameObject().AddComponent<engine::BoxCollider>();
  box->SetSize({4, 4, 4});
  box->SetIsTrigger(true);
  ball->transform().SetPosition({0, 0, -5});
  ball->AddComponent<engine::SphereCollider>();
  auto* body = ball->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity({0, 0, 10});
  Frames(60);
  EXPECT_TRUE(driver->enabled());
  EXPECT_GT(CarPos().z, 0);
}

}  // namespace
