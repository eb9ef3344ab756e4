// Physics: bodies, forces, triggers and contacts, queries and wheels, each on a tiny scene.
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {
namespace {

// Seconds passed to each Tick. The expected numbers rely on one Tick of this length running
// exactly one physics step.
constexpr float kStep = 0.02f;

// Writes every trigger and contact report it receives into a shared log.
struct Recorder : Behaviour {
  // While this is null, Note writes nothing, but collisions still fills.
  std::vector<std::string>* log = nullptr;
  // Copies of the Enter reports only, so contact data can be read after the step that produced it.
  std::vector<Collision> collisions;
  // Lines read "owner event other", so one event between two recorded objects gives two lines with
  // the names swapped.
  void Note(const char* what, GameObject* other) {
    if (log) log->push_back(gameObject().name() + " " + what + " " + other->name());
  }
  void OnTriggerEnter(Collider* o) override { Note("TriggerEnter", &o->gameObject()); }
  void OnTriggerStay(Collider* o) override { Note("TriggerStay", &o->gameObject()); }
  void OnTriggerExit(Collider* o) override { Note("TriggerExit", &o->gameObject()); }
  void OnCollisionEnter(const Collision& c) override {
    Note("Enter", c.gameObject);
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override { Note("Stay", c.gameObject); }
  void OnCollisionExit(const Collision& c) override { Note("Exit", c.gameObject); }
};

class PhysicsTest : public ::testing::Test {
 public:
  void SetUp() override { Runtime::Reset(); }
  // The sink goes first: a test's sink may refer to its own local variables, which are gone by
  // now, and Reset must not log into them.
  void TearDown() override {
    Log::SetSink({});
    Runtime::Reset();
  }

  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Runtime::Get().Tick(kStep);
  }
  // The size is given as full edge lengths. Without a Rigidbody the box is fixed scenery; tests
  // that want it to move add one themselves.
  static GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(pos);
    auto* b = g->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return g;
  }
  // Centred at -0.5 with height 1, so the top face lies at y = 0 and a ball of radius 0.5 rests
  // with its centre at 0.5.
  static GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
  // The sphere keeps its default radius of 0.5, which the resting heights and the inertia used
  // below depend on. Gravity is on unless a test turns it off.
  static Rigidbody* Ball(const std::string& name, Vector3 pos, bool kinematic = false) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(pos);
    g->AddComponent<SphereCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetIsKinematic(kinematic);
    return rb;
  }
  // The recorder keeps a pointer into the fixture. This holds because TearDown resets the scene
  // before log_ is destroyed.
  Recorder* Record(GameObject* g) {
    auto* r = g->AddComponent<Recorder>();
    r->log = &log_;
    return r;
  }
  // Empties the log as it returns it, so each call gives only the reports since the call before.
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

  std::vector<std::string> log_;
};

// ---------------------------------------------------------------- bodies and forces

TEST_F(PhysicsTest, SphereFallsAndComesToRestOnTheFloor) {
  Floor();
  // The lowest point of the ball is at 4.5, which is the height it falls.
  Rigidbody* ball = Ball("Ball", {0, 5, 0});
  Recorder* rec = Record(&ball->gameObject());
  int landedAt = -1;
  // Stepping singly finds the first step with a contact; the limit of 150 steps is 3 seconds,
  // about three times the fall.
  for (int i = 1; i <= 150 && landedAt < 0; ++i) {
    Steps(1);
    if (!rec->collisions.empty()) landedAt = i;
  }
  // Free fall of 4.5 units under 9.81 takes 0.958 s.
  ASSERT_GT(landedAt, 0);
  // The fall ends between steps 47 and 48 (0.958 / 0.02 = 47.9); the tolerance allows two and a
  // half steps either way.
  EXPECT_NEAR(landedAt * kStep, 0.958f, 0.05f);
  // This refers into the recorder's vector, so it is read before the next Steps call: another
  // Enter would append and could move the elements.
  const Collision& hit = rec->collisions.front();
  EXPECT_EQ(hit.gameObject->name(), "Floor");
  ASSERT_GT(hit.contactCount(), 0);
  // The normal points from the floor towards the ball that receives the report.
  EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);
  // The ball arrives at about -9.81 x 0.958 = -9.4 and the floor is still, hence the positive
  // sign.
  EXPECT_NEAR(hit.relativeVelocity.y, 9.4f, 0.3f);  // the floor's velocity minus the ball's
  // The count itself is one past the last valid index and must be refused.
  EXPECT_THROW(hit.GetContact(hit.contactCount()), ScriptError);
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(ball->velocity().Magnitude(), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, BallRollsEvenlyAlongAFloorHundredsOfMetresLong) {
  Box("Floor", {0, -0.5f, 0}, {2000, 1, 40});
  Rigidbody* ball = Ball("Ball", {-990, 0.5f, 0});
  ball->SetAngularDrag(0);
  ball->SetMaxAngularVelocity(100);
  ball->SetVelocity({6, 0, 0});
  ball->SetAngularVelocity({0, 0, -12});  // rolling without slipping
  float lowest = 1, slowest = 6;
  for (int i = 0; i < 1500; ++i) {  // 30 s, 180 m
    Steps(1);
    lowest = std::min(lowest, ball->transform().position().y);
    slowest = std::min(slowest, ball->velocity().x);
  }
  EXPECT_GT(lowest, 0.49f);  // it never sinks into the floor
  EXPECT_GT(slowest, 5.9f);  // nor is it thrown back
  EXPECT_NEAR(ball->transform().position().x, -810, 1.0f);
}

TEST_F(PhysicsTest, ARestingBallSleepsUntilWokenOrPushed) {
  Floor();
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  GameObject* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
  pusher->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(10);
  EXPECT_FALSE(ball->IsSleeping());
  Steps(150);  // over two seconds at rest
  EXPECT_TRUE(ball->IsSleeping());
  ball->WakeUp();
  EXPECT_FALSE(ball->IsSleeping());
  Steps(150);
  ASSERT_TRUE(ball->IsSleeping());
  for (int i = 0; i < 40 && ball->IsSleeping(); ++i) {  // the mover comes up against it
    pusher->transform().SetPosition(pusher->transform().position() + Vector3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_FALSE(ball->IsSleeping());
  Steps(10);
  EXPECT_GT(ball->transform().position().x, 0.05f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirAmounts) {
  // Force and Impulse divide by the mass, and Force and Acceleration multiply by the step, giving
  // 0.1, 0.2, 5 and 10 in the order listed.
  struct Case {
    ForceMode mode;
    float expected;  // velocity change for 10 units on a body of mass 2 over one step
  } cases[] = {{ForceMode::Force, 10.0f / 2 * kStep},
               {ForceMode::Acceleration, 10.0f * kStep},
               {ForceMode::Impulse, 10.0f / 2},
               {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    // SetUp runs once per test, not once per case, so each case clears the scene itself. Body
    // pointers from the previous case must not be used afterwards.
    Runtime::Reset();
    Rigidbody* rb = Ball("Ball", {0, 10, 0});
    rb->SetMass(2);
    // With gravity and angular drag out of the way, the applied force and torque are the only
    // things that change the motion.
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddForce({10, 0, 0}, c.mode);
    rb->AddTorque({0, 0, 1}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    // The position advances by the new velocity, not the old one: an impulse gives 5, and the ball
    // has already moved 5 x 0.02 = 0.1 after this first step.
    EXPECT_NEAR(rb->transform().position().x, c.expected * kStep, 1e-4f);
    // The same torque modes on a solid sphere (inertia 0.4 m r^2 = 0.2).
    float spin = c.mode == ForceMode::Force          ? kStep / 0.2f
                 : c.mode == ForceMode::Impulse      ? 1 / 0.2f
                 : c.mode == ForceMode::Acceleration ? kStep
                                                     : 1.0f;
    // With mass 2 and radius 0.5 the inertia is 0.4 x 2 x 0.25 = 0.2, so a torque of 1 gives 0.1
    // as a force and 5 as an impulse. The other two modes leave inertia out.
    EXPECT_NEAR(rb->angularVelocity().z, spin, 1e-3f) << static_cast<int>(c.mode);
  }
  // Kinematic bodies ignore forces.
  Runtime::Reset();
  Rigidbody* k = Ball("K", {0, 0, 0}, true);
  k->AddForce({10, 0, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_EQ(k->transform().position(), Vector3(0, 0, 0));
  // A teleport gives a kinematic body no velocity; a move gives it the move's.
  k->SetPosition({5, 0, 0});
  Steps(1);
  EXPECT_EQ(k->velocity(), Vector3::Zero());
  k->MovePosition({5.1f, 0, 0});
  Steps(1);
  // Moving 0.1 units within a step of 0.02 seconds is a speed of 5.
  EXPECT_NEAR(k->velocity().x, 5, 1e-3f);
}

// The ball's push: scale the velocity to 32 when faster, then add the step's acceleration.
struct SpeedCappedPush : Behaviour {
  // Must be assigned before the first step, since FixedUpdate uses it unchecked.
  Rigidbody* rb = nullptr;
  std::vector<float> speedsSeen;
  void FixedUpdate() override {
    // Taken before the cap, so each entry is the speed the previous step ended with.
    speedsSeen.push_back(rb->velocity().Magnitude());
    if (rb->velocity().Magnitude() > 32) rb->SetVelocity(rb->velocity().Normalized() * 32);
    // 1000 x 0.02 adds 20 per step whatever the mass. It comes on top of the velocity just capped,
    // so a step may end above 32.
    rb->AddForce(Vector3(0, 0, 1000) * kStep, ForceMode::VelocityChange);
  }
};

TEST_F(PhysicsTest, SpeedCapAppliesBeforeThePushOfTheSameStep) {
  Rigidbody* rb = Ball("Ball", {0, 10, 0});
  rb->SetUseGravity(false);
  auto* push = rb->gameObject().AddComponent<SpeedCappedPush>();
  push->rb = rb;
  Steps(10);
  ASSERT_EQ(push->speedsSeen.size(), 10u);
  // 20 per step up to the cap; from then on every step starts at 32 + 20.
  EXPECT_NEAR(push->speedsSeen[1], 20, 1e-3f);
  // Step three finds 40, cuts it to 32 and adds 20. Were the push added before the cap, no entry
  // could exceed 32.
  EXPECT_NEAR(push->speedsSeen[2], 40, 1e-3f);
  for (size_t i = 3; i < 10; ++i) EXPECT_NEAR(push->speedsSeen[i], 52, 1e-3f) << i;
  // The entries lag by one step, so the result of the tenth step is read from the body.
  EXPECT_NEAR(rb->velocity().z, 52, 1e-3f);
}

TEST_F(PhysicsTest, ExplosionForceFallsOffLinearlyToTheRadius) {
  // Distance is measured to the body's centre: at 150 the result is 300 x 0.5 x 0.02 = 3, while
  // measuring to the sphere's surface would give 3.01 and fail. In the last case the centre drops
  // to (0, -150, 0), which turns the direction to (1, 1, 0), but the strength still uses the
  // distance of 150.
  struct Case {
    Vector3 at;
    float upwards;
    ForceMode mode;
    Vector3 dv;  // velocity change of a body of mass 1 after one step
  } cases[] = {
      // Strength 300, radius 300, continuous force: 300 x (1 - d / 300) x step.
      {{0, 0, 0.5f}, 0, ForceMode::Force, {0, 0, 300 * (1 - 0.5f / 300) * kStep}},
      {{150, 0, 0}, 0, ForceMode::Force, {3, 0, 0}},
      {{0, 0, -240}, 0, ForceMode::Force, {0, 0, -1.2f}},
      {{301, 0, 0}, 0, ForceMode::Force, {0, 0, 0}},
      {{150, 0, 0}, 0, ForceMode::Impulse, {150, 0, 0}},
      // The upward modifier lowers the centre for the direction only.
      {{150, 0, 0}, 150, ForceMode::Force, Vector3(1, 1, 0).Normalized() * 3},
  };
  for (const Case& c : cases) {
    Runtime::Reset();
    Rigidbody* rb = Ball("Ball", c.at);
    // Gravity would add about -0.2 to v.y in the one step, far beyond the tolerance.
    rb->SetUseGravity(false);
    rb->AddExplosionForce(300, {0, 0, 0}, 300, c.upwards, c.mode);
    Steps(1);
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.dv.x, 1e-3f) << ToString(c.at);
    EXPECT_NEAR(v.y, c.dv.y, 1e-3f) << ToString(c.at);
    EXPECT_NEAR(v.z, c.dv.z, 1e-3f) << ToString(c.at);
  }
}

TEST_F(PhysicsTest, ConstraintsAndMaximumAngularVelocityHold) {
  Rigidbody* rb = Ball("Ball", {0, 10, 0});
  // The constraints are bit flags and combine with |. Gravity stays on, so a constant height shows
  // that the freeze works.
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX);
  rb->SetMaxAngularVelocity(10);
  // Without drag the spin stays at the cap for all 20 steps instead of decaying below it.
  rb->SetAngularDrag(0);
  rb->SetAngularVelocity({50, 0, 50});  // x frozen, z above the cap
  Steps(20);
  EXPECT_FLOAT_EQ(rb->transform().position().y, 10);  // no fall
  EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-4f);
  // The frozen x part does not count towards the cap: z alone is cut from 50 to 10.
  EXPECT_NEAR(rb->angularVelocity().Magnitude(), 10, 1e-3f);
}

// ---------------------------------------------------------------- triggers and contacts

TEST_F(PhysicsTest, TriggerEnterStayExitFollowThePlacedBody) {
  // The zone spans -1 to 1 and the ball's radius is 0.5, so the rows at 0 and 0.5 overlap and
  // those at -5 and 5 are well clear.
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  Recorder* zoneRec = Record(zone);
  zoneRec->set_enabled(false);  // reports reach disabled components too
  Rigidbody* ball = Ball("Ball", {-5, 0, 0}, true);
  Record(&ball->gameObject());
  struct Row {
    float x;  // where a script places the kinematic ball before the step
    std::vector<std::string> reports;
  } rows[] = {
      {-5, {}},
      {0, {"Zone TriggerEnter Ball", "Ball TriggerEnter Zone"}},
      {0.5f, {"Zone TriggerStay Ball", "Ball TriggerStay Zone"}},
      {5, {"Zone TriggerExit Ball", "Ball TriggerExit Zone"}},
      {5, {}},
  };
  for (const Row& row : rows) {
    // The transform is written directly, without going through the Rigidbody; the step has to pick
    // the new place up by itself.
    ball->transform().SetPosition({row.x, 0, 0});
    Steps(1);
    // Taking the log empties it, so each row is compared with the reports of its own step only.
    EXPECT_EQ(TakeLog(), row.reports) << "x = " << row.x;
  }
}

TEST_F(PhysicsTest, OnlyCollidersOnMeetingLayersTouchAndReport) {
  constexpr int kBall = 8, kZones = 9;
  // A zone that sees neither the floor's layer nor a kinematic mover sliding through it; the
  // reports of the steps, entries and exits only.
  auto play = [&](int ballLayer, int steps) {
    Runtime::Reset();
    Floor();
    Record(Box("Zone", {0, 0.5f, 0}, {2, 2, 4}, true))->gameObject().SetLayer(kZones);
    GameObject* mover = Box("Mover", {3, 0.5f, 1}, {1, 1, 1});
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Rigidbody* ball = Ball("Ball", {0, 0.5f, -1});
    ball->gameObject().SetLayer(ballLayer);
    Physics::SetLayersMeet(kZones, 0, false);
    for (int i = 0; i < steps; ++i) {
      mover->transform().SetPosition({3 - 0.6f * i, 0.5f, 1});
      Steps(1);
    }
    return ball;
  };
  auto comings = [&] {
    std::vector<std::string> out;
    for (const std::string& line : TakeLog())
      if (line.find("Stay") == std::string::npos) out.push_back(line);
    return out;
  };
  EXPECT_TRUE(Physics::LayersMeet(kBall, kZones));
  Rigidbody* ball = play(kBall, 11);
  EXPECT_EQ(comings(), (std::vector<std::string>{"Zone TriggerEnter Ball"}));
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);  // on the floor
  // The table changes under the resting ball: it no longer meets the floor and falls through,
  // out of the zone.
  Physics::SetLayersMeet(kBall, 0, false);
  Steps(40);
  EXPECT_LT(ball->transform().position().y, -2.0f);
  EXPECT_EQ(comings(), (std::vector<std::string>{"Zone TriggerExit Ball"}));
  play(0, 11);  // a ball on the floor's layer: the zone does not see it
  EXPECT_EQ(comings(), (std::vector<std::string>{}));
  Runtime::Reset();
  EXPECT_TRUE(Physics::LayersMeet(kZones, 0));
  EXPECT_TRUE(Physics::LayersMeet(-1, kZones));
}

TEST_F(PhysicsTest, ReportsOfOneStepComeInKindOrder) {
  // Along z, A covers -3 to 3, B covers 2 to 4 and C covers -4 to -2. The ball at 2.5 touches A
  // and B; at -2.2 it touches A and C.
  Box("A", {0, 0, 0}, {2, 2, 6}, true);
  Box("B", {0, 0, 3}, {2, 2, 2}, true);
  Box("C", {0, 0, -3}, {2, 2, 2}, true);
  Floor();
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 2.5f}, true);
  Record(&ball->gameObject());
  Steps(1);
  // Drops the Enter lines for A and B, leaving only the second step's reports to compare.
  TakeLog();
  // One step: C entered, A stayed, B left; solid contacts after the triggers.
  ball->transform().SetPosition({0, 0.5f, -2.2f});
  // A kinematic ball has no solid contact with the fixed floor. Releasing it here makes that
  // contact begin in the same step as the trigger changes.
  ball->SetIsKinematic(false);
  Steps(1);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Ball TriggerEnter C", "Ball TriggerStay A",
                                                 "Ball TriggerExit B", "Ball Enter Floor"}));
}

TEST_F(PhysicsTest, KinematicSwitchDisableAndDestroyEndContacts) {
  GameObject* floor = Floor();
  Record(floor);
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  Record(&ball->gameObject());
  Steps(2);
  // The first step gives Enter and the second Stay. The floor's line precedes the ball's, so the
  // ball's Stay comes last.
  EXPECT_EQ(TakeLog().back(), "Ball Stay Floor");
  ball->SetIsKinematic(true);
  Steps(1);
  // The ball has not moved, yet both sides get an Exit, because a kinematic body and a fixed
  // collider do not make a contact pair.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Floor Exit Ball", "Ball Exit Floor"}));
  Steps(2);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{});

  // A trigger switched off: one exit, then silence.
  GameObject* zone = Box("Zone", {0, 0.5f, 0}, {1, 1, 1}, true);
  Steps(1);
  // The zone has no recorder, so from here on each event gives one line, the ball's.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Ball TriggerEnter Zone"}));
  zone->GetComponent<BoxCollider>()->set_enabled(false);
  Steps(1);
  // The Exit is still delivered although the collider that caused it is already disabled.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Ball TriggerExit Zone"}));

  // A destroyed partner ends the contact without reports from it.
  zone->GetComponent<BoxCollider>()->set_enabled(true);
  Steps(1);
  TakeLog();
  Destroy(zone);  // takes effect at the end of the frame, after this frame's step
  Steps(3);
  // The zone is still there in the first of the three steps and gives a Stay. After that there is
  // no Exit, unlike when a collider is disabled.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Ball TriggerStay Zone"}));
}

// Throws from the report; the engine logs one line and goes on.
struct Thrower : Behaviour {
  void OnTriggerEnter(Collider*) override { throw ScriptError("boom"); }
};

TEST_F(PhysicsTest, AFailingReportLogsOneErrorAndTheOthersStillRun) {
  std::vector<std::string> errors;
  // The sink keeps only errors and holds a reference to the local vector, so it must not outlive
  // this test; TearDown removes it.
  Log::SetSink([&](LogLevel level, const std::string& text) {
    if (level == LogLevel::Error) errors.push_back(text);
  });
  Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  Rigidbody* ball = Ball("Ball", {0, 0, 0}, true);
  ball->gameObject().AddComponent<Thrower>();
  // On the same object as the Thrower, so its line shows that the exception did not cut off the
  // remaining components.
  Record(&ball->gameObject());
  Steps(1);
  ASSERT_EQ(errors.size(), 1u);
  // The log line names the callback ahead of the exception's text.
  EXPECT_NE(errors[0].find("OnTriggerEnter: boom"), std::string::npos) << errors[0];
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Ball TriggerEnter Zone"}));
}

// Swings its pivot about z by a fixed angle per frame, as a rotate tween would.
struct Swing : Behaviour {
  float degreesPerFrame = 0;
  // Runs once per Tick and turns only the transform. The kinematic body below has to get its speed
  // from the change of pose.
  void Update() override { transform().Rotate({0, 0, degreesPerFrame}); }
};

TEST_F(PhysicsTest, SwungKinematicHammerHitsAndPushesTheBall) {
  Floor();
  Rigidbody* ball = Ball("Ball", {-1, 0.5f, 0});
  Recorder* rec = Record(&ball->gameObject());
  GameObject* pivot = GameObject::Create("Pivot");
  pivot->transform().SetPosition({0, 4, 0});
  pivot->transform().SetEulerAngles({0, 0, 90});  // the head starts up to the left
  GameObject* head = Box("Head", {}, {1, 1, 1});
  head->SetTag("Hammer");
  head->transform().SetParent(&pivot->transform(), false);
  // With the pivot at 90 degrees this offset puts the head at (3, 4). Turning by -4 degrees a
  // frame, it passes the lowest point (0, 1) after about 22 frames, heading towards -x, where the
  // ball stands.
  head->transform().SetLocalPosition({0, -3, 0});
  head->AddComponent<Rigidbody>()->SetIsKinematic(true);
  pivot->AddComponent<Swing>()->degreesPerFrame = -4;  // down, then on through the ball
  // 60 frames turn the pivot by 240 degrees, so the head passes the bottom once.
  Steps(60);
  ASSERT_FALSE(rec->collisions.empty());
  const Collision* hammer = nullptr;
  // The ball also records its contact with the floor, so the hammer is picked by tag; with several
  // hits the last one is used. The pointer stays valid because no step follows.
  for (const Collision& c : rec->collisions)
    if (c.gameObject->CompareTag("Hammer")) hammer = &c;
  ASSERT_NE(hammer, nullptr);
  EXPECT_NE(hammer->rigidbody, nullptr);
  // The head's centre moves 3 x 0.07 rad per 0.02 s, about 10 units per second, so the bound
  // leaves plenty of room.
  EXPECT_GT(hammer->relativeVelocity.Magnitude(), 1.0f);  // the swing's own speed
  // The ball started at x = -1 and has to be driven at least one more unit.
  EXPECT_LT(ball->transform().position().x, -2.0f);       // knocked along the swing
}

TEST_F(PhysicsTest, KinematicVelocityIsThatOfTheLastStepsMove) {
  GameObject* box = Box("Mover", {0, 0, 0}, {1, 1, 1});
  Rigidbody* rb = box->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  Steps(2);
  auto move = [&](Vector3 by, float turn) {  // standing: the transform is left alone
    if (!(by == Vector3::Zero())) box->transform().SetPosition(box->transform().position() + by);
    if (turn != 0) box->transform().Rotate({0, turn, 0});
    Steps(1);
  };
  struct Case {
    const char* what;
    Vector3 by;
    float turn;  // degrees about y
  } cases[] = {{"slides", {0.1f, 0, 0}, 0}, {"stands", {}, 0}, {"stands on", {}, 0},
               {"turns", {}, 2}, {"stands", {}, 0}, {"slides and turns", {0, 0, -0.2f}, -1}};
  for (const Case& c : cases) {
    move(c.by, c.turn);
    EXPECT_NEAR(Vector3::Distance(rb->velocity(), c.by / kStep), 0, 1e-3f) << c.what;
    EXPECT_NEAR(rb->angularVelocity().y, c.turn * kDeg2Rad / kStep, 1e-3f) << c.what;
  }
  rb->SetPosition({5, 0, 0});  // a teleport of a standing body gives no velocity
  Steps(1);
  EXPECT_EQ(rb->velocity(), Vector3::Zero());
  move({0, 0.1f, 0}, 0);
  EXPECT_NEAR(rb->velocity().y, 0.1f / kStep, 1e-3f);
}

TEST_F(PhysicsTest, MovingKinematicPlatformCarriesTheRestingBall) {
  struct Case {
    Vector3 velocity;
    RigidbodyConstraints constraints;
    bool parented;  // the ball is also a child of the platform (carried once, not twice)
  } cases[] = {{{0, 1, 0}, RigidbodyConstraints::None, false},
               {{1, 0, 0}, RigidbodyConstraints::FreezeRotation, false},  // a free ball rolls
               {{1, 0, 0}, RigidbodyConstraints::FreezeRotation, true}};
  for (const Case& c : cases) {
    Runtime::Reset();
    // The top face is at 0.25, so the ball of radius 0.5 starts in contact at 0.75.
    GameObject* platform = Box("Platform", {0, 0, 0}, {4, 0.5f, 4});
    platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Rigidbody* ball = Ball("Ball", {0, 0.75f, 0});
    ball->SetConstraints(c.constraints);
    Steps(50);  // settle
    // Parented only after settling. From then on the ball could be moved both by its parent and by
    // the contact, and the offset check would show a double move.
    if (c.parented) ball->transform().SetParent(&platform->transform());
    Vector3 offset = ball->transform().position() - platform->transform().position();
    for (int i = 0; i < 100; ++i) {
      // Each pass moves the platform 0.02 units before its step, 2 units in all, by transform
      // alone. Contact can carry the ball only if the body's velocity is derived from that move.
      platform->transform().SetPosition(platform->transform().position() + c.velocity * kStep);
      Steps(1);
    }
    Vector3 now = ball->transform().position() - platform->transform().position();
    EXPECT_NEAR(now.x, offset.x, 0.1f) << ToString(c.velocity);
    EXPECT_NEAR(now.y, offset.y, 0.05f) << ToString(c.velocity);
    // The ball must really travel at the platform's speed, not merely be placed along with it.
    EXPECT_NEAR(ball->velocity().x, c.velocity.x, 0.1f);
  }
}

// ---------------------------------------------------------------- bodies riding a parent

// A kinematic platform 4 x 0.5 x 4 at the origin with a free ball resting on it at `offset`
// (settled), the ball made a child of the platform.
struct Ride {
  GameObject* platform;
  Rigidbody* ball;
};
Ride RidingBall(Vector3 offset) {
  GameObject* platform = PhysicsTest::Box("Platform", {0, 0, 0}, {4, 0.5f, 4});
  platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Rigidbody* ball = PhysicsTest::Ball("Ball", offset);
  PhysicsTest::Steps(50);
  ball->transform().SetParent(&platform->transform());
  PhysicsTest::Steps(1);
  return {platform, ball};
}

TEST_F(PhysicsTest, ABodyRidesItsMovingOrTurningParentAndStaysFreeToRoll) {
  struct Case {
    const char* name;
    Vector3 velocity;      // of the platform
    float degreesPerStep;  // about y
  } cases[] = {{"slide", {1.5f, 0, 0}, 0},
               {"lift", {0, 1, 0}, 0},
               {"turn", {}, 0.9f},
               {"slide and turn", {0, 0, 1}, -0.9f}};
  for (const Case& c : cases) {
    Runtime::Reset();
    Ride r = RidingBall({1.2f, 0.75f, 0});
    Transform& p = r.platform->transform();
    Vector3 local = p.InverseTransformPoint(r.ball->transform().position());
    for (int i = 0; i < 100; ++i) {  // 2 s; a turn of 90 degrees
      p.SetPosition(p.position() + c.velocity * kStep);
      p.Rotate({0, c.degreesPerStep, 0});
      Steps(1);
    }
    // Where the platform has carried it, moving with the platform at its place on it.
    Vector3 now = p.InverseTransformPoint(r.ball->transform().position());
    EXPECT_NEAR((now - local).Magnitude(), 0, 0.02f) << c.name;
    Vector3 spin = Vector3(0, c.degreesPerStep * kDeg2Rad / kStep, 0);
    Vector3 carried =
        c.velocity + Vector3::Cross(spin, r.ball->transform().position() - p.position());
    EXPECT_NEAR((r.ball->velocity() - carried).Magnitude(), 0, 0.05f) << c.name;
  }

  // Free to roll: a push rolls the ball across the moving platform, which carries it on.
  Runtime::Reset();
  Ride r = RidingBall({-1, 0.75f, 0});
  Transform& p = r.platform->transform();
  r.ball->AddForce({0, 0, 1.5f}, ForceMode::VelocityChange);
  for (int i = 0; i < 50; ++i) {
    p.SetPosition(p.position() + Vector3(2, 0, 0) * kStep);
    Steps(1);
  }
  Vector3 local = p.InverseTransformPoint(r.ball->transform().position());
  EXPECT_NEAR(local.x, -1, 0.02f);
  EXPECT_GT(local.z, 1.0f);  // rolled 1.5 a second less its friction losses
  EXPECT_NEAR(r.ball->velocity().x, 2, 0.05f);
}

TEST_F(PhysicsTest, ARiderStopsWithItsParentAndOneNoLongerAChildKeepsItsSpeed) {
  for (bool leaves : {false, true}) {
    Runtime::Reset();
    Ride r = RidingBall({0, 0.75f, 0});
    Transform& p = r.platform->transform();
    for (int i = 0; i < 25; ++i) {
      p.SetPosition(p.position() + Vector3(2, 0, 0) * kStep);
      Steps(1);
    }
    Vector3 at = r.ball->transform().position();
    if (leaves) {
      r.ball->transform().SetParent(nullptr);
      r.platform->SetActive(false);  // in the air, nothing slows it
      Steps(10);
      EXPECT_NEAR(r.ball->velocity().x, 2, 1e-3f);
      EXPECT_NEAR(r.ball->transform().position().x, at.x + 2 * 10 * kStep, 0.01f);
    } else {
      Steps(20);  // the platform stands: so does the ball on it
      EXPECT_NEAR(r.ball->velocity().Magnitude(), 0, 0.02f);
      EXPECT_NEAR((r.ball->transform().position() - at).Magnitude(), 0, 0.01f);
    }
  }
}

TEST_F(PhysicsTest, KinematicStaticAndUnmovedChildrenKeepTheirWays) {
  // Kinematic and static children follow their moving parent exactly, the kinematic one with
  // the velocity of the move.
  GameObject* carrier = GameObject::Create("Carrier");
  GameObject* arm = Box("Arm", {0, 0, 0}, {1, 1, 1});
  Rigidbody* armBody = arm->AddComponent<Rigidbody>();
  armBody->SetIsKinematic(true);
  arm->transform().SetParent(&carrier->transform());
  GameObject* post = Box("Post", {0, 0, 5}, {1, 1, 1});
  post->transform().SetParent(&carrier->transform());
  Steps(1);
  for (int i = 0; i < 10; ++i) {
    carrier->transform().SetPosition(carrier->transform().position() + Vector3(0, 0, 1) * kStep);
    Steps(1);
  }
  EXPECT_EQ(armBody->position(), arm->transform().position());
  EXPECT_NEAR(armBody->velocity().z, 1.0f, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 0, 5.65f}, Vector3::Left(), hit, 10));  // moved 0.2
  EXPECT_EQ(hit.gameObject(), post);

  // A dynamic body below a parent that stays put moves as one without a parent, bit for bit.
  auto roll = [](bool parented) {
    Runtime::Reset();
    Floor();
    GameObject* holder = GameObject::Create("Holder");
    Rigidbody* ball = Ball("Ball", {0, 2, 0});
    if (parented) ball->transform().SetParent(&holder->transform());
    ball->SetVelocity({1, 0, 0.5f});
    Steps(60);
    return std::pair(ball->transform().position(), ball->velocity());
  };
  auto [freePosition, freeVelocity] = roll(false);
  auto [childPosition, childVelocity] = roll(true);
  EXPECT_EQ(childPosition, freePosition);
  EXPECT_EQ(childVelocity, freeVelocity);
}

// ---------------------------------------------------------------- queries

TEST_F(PhysicsTest, GroundRayFromTheBallHitsUntilItFalls) {
  GameObject* floor = Box("Floor", {0, -0.5f, 0}, {4, 1, 4});
  Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
  Steps(5);
  RaycastHit hit;
  // The ray starts at the ball's centre, 0.5 above the floor, so a length of 1 is enough while the
  // ball is resting.
  ASSERT_TRUE(Physics::Raycast(ball->transform().position(), Vector3::Down(), hit, 1));
  EXPECT_EQ(hit.collider->gameObject().name(), "Floor");  // not the ball it starts in
  EXPECT_NEAR(hit.distance, 0.5f, 0.02f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0, 0.02f);

  // A trigger below the ball: hit unless ignored; layers mask the floor out.
  GameObject* zone = Box("Zone", {0, 0.1f, 0}, {1, 0.2f, 1}, true);
  Vector3 from = ball->transform().position();
  ASSERT_TRUE(Physics::Raycast(from, Vector3::Down(), hit, 1));
  // The zone's top is at 0.2, above the floor's at 0, so it is the nearer hit.
  EXPECT_EQ(hit.gameObject(), zone);
  ASSERT_TRUE(Physics::Raycast(from, Vector3::Down(), hit, 1, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject(), floor);
  floor->SetLayer(8);
  // The mask has every bit set except layer 8. With the floor masked out, the trigger ignored and
  // the ray starting inside the ball, nothing is left to hit.
  EXPECT_FALSE(
      Physics::Raycast(from, Vector3::Down(), 1, ~(1 << 8), QueryTriggerInteraction::Ignore));
  floor->SetLayer(0);
  Destroy(zone);

  // Rolled off the edge and fallen: nothing below within 1.
  ball->SetVelocity({6, 0, 0});
  // At 6 units per second the ball passes the edge at x = 2 in about a third of a second, leaving
  // well over a second of the 2 to fall.
  Steps(100);
  EXPECT_LT(ball->transform().position().y, -5);
  EXPECT_FALSE(Physics::Raycast(ball->transform().position(), Vector3::Down(), 1));
  // The floor lies within 10 below this point, so only the zero direction can explain the miss.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Zero(), 10));  // no direction, no hit
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingCollidersByLayerAndTriggerFlag) {
  GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
  GameObject* b = Box("B", {1.4f, 0, 0}, {1, 1, 1}, true);
  Box("Far", {5, 0, 0}, {1, 1, 1});
  Rigidbody* ball = Ball("Ball", {0, 1.2f, 0}, true);
  // The sphere reaches from x = 0 to 1, touching A (up to 0.5) and the trigger B (from 0.9). The
  // ball's centre is 1.3 away, beyond the combined radii of 1. The vectors are compared in order,
  // so A must come before B. No step has run: queries work on the scene as it stands.
  EXPECT_EQ(Physics::OverlapSphere({0.5f, 0, 0}, 0.5f),
            (std::vector<Collider*>{a->GetComponent<Collider>(), b->GetComponent<Collider>()}));
  EXPECT_EQ(Physics::OverlapSphere({0.5f, 0, 0}, 0.5f, Physics::AllLayers,
                                   QueryTriggerInteraction::Ignore),
            (std::vector<Collider*>{a->GetComponent<Collider>()}));
  a->SetLayer(3);
  EXPECT_EQ(Physics::OverlapSphere({0.5f, 0, 0}, 0.5f, ~(1 << 3)),
            (std::vector<Collider*>{b->GetComponent<Collider>()}));
  // A script's move is seen at once.
  ball->transform().SetPosition({5, 1, 0});
  // Far's top is at 0.5, below this small sphere, so the one hit is the ball at its new place.
  EXPECT_EQ(Physics::OverlapSphere({5, 1, 0}, 0.1f).size(), 1u);
}

TEST_F(PhysicsTest, CollidersReportBoundsAndAttachedBodies) {
  GameObject* g = Box("Box", {1, 2, 3}, {2, 4, 6});
  g->transform().SetEulerAngles({0, 90, 0});
  Bounds bx = g->GetComponent<Collider>()->bounds();
  // The bounds are aligned to the world axes: a quarter turn about y swaps the 2 and the 6, while
  // the height and centre stay put.
  EXPECT_NEAR(bx.size().x, 6, 1e-4f);
  EXPECT_NEAR(bx.size().z, 2, 1e-4f);
  EXPECT_NEAR(bx.center.y, 2, 1e-5f);
  Rigidbody* ball = Ball("Ball", {0, 0, 0});
  ball->transform().SetLocalScale({2, 2, 2});
  auto* sphere = ball->GetComponent<SphereCollider>();
  // The default radius of 0.5 times the scale of 2 gives an extent of 1.
  EXPECT_NEAR(sphere->bounds().extents.y, 1, 1e-5f);
  EXPECT_EQ(sphere->attachedRigidbody(), ball);
  EXPECT_EQ(g->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  sphere->set_enabled(false);
  // A disabled collider reports default bounds, not its last ones.
  EXPECT_EQ(sphere->bounds(), Bounds());
  auto* flat = GameObject::Create("Flat")->AddComponent<BoxCollider2D>();
  flat->SetIsTrigger(true);
  EXPECT_TRUE(flat->isTrigger());
}

// ---------------------------------------------------------------- wheels and determinism

TEST_F(PhysicsTest, CarOnFourWheelsDrivesAndSteers) {
  // The straight case must travel 2 units with hardly any drift. The steered one needs only 1, as
  // part of its path goes sideways.
  struct Case {
    float steer;
    float minForward;
    float sideSign;  // sign of the sideways drift
  } cases[] = {{0, 2, 0}, {20, 1, 1}};
  for (const Case& c : cases) {
    Runtime::Reset();
    Box("Floor", {0, -0.5f, 0}, {200, 1, 200});
    GameObject* car = Box("Car", {0, 1, 0}, {2, 0.5f, 4});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1000);
    std::vector<WheelCollider*> wheels;
    // Front left, front right, rear left, rear right. The steering below relies on the first two
    // being the front pair.
    for (Vector3 at : {Vector3(-1, -0.3f, 1.5f), Vector3(1, -0.3f, 1.5f), Vector3(-1, -0.3f, -1.5f),
                       Vector3(1, -0.3f, -1.5f)}) {
      GameObject* w = GameObject::Create("Wheel");
      w->transform().SetParent(&car->transform(), false);
      w->transform().SetLocalPosition(at);
      auto* wc = w->AddComponent<WheelCollider>();
      wc->SetRadius(0.4f);
      wheels.push_back(wc);
    }
    // The car starts above its resting height; torque comes only once the wheels carry it, so the
    // landing does not disturb the drive.
    Steps(50);  // settle on the springs
    EXPECT_TRUE(wheels[0]->isGrounded());
    for (WheelCollider* w : wheels) w->SetMotorTorque(400);
    wheels[0]->SetSteerAngle(c.steer);
    wheels[1]->SetSteerAngle(c.steer);
    Steps(150);
    Vector3 p = car->transform().position();
    EXPECT_GT(p.z, c.minForward) << c.steer;
    if (c.sideSign != 0) {
      EXPECT_GT(p.x * c.sideSign, 0.2f);  // positive steering turns right (+x)
    } else {
      EXPECT_NEAR(p.x, 0, 0.05f);
    }
    EXPECT_GT((car->transform().up()).y, 0.95f);  // still upright
    // A rear wheel, which is never steered: forward torque must give it a positive speed.
    EXPECT_GT(wheels[2]->rpm(), 10);
    Vector3 wp;
    Quaternion wq;
    wheels[2]->GetWorldPose(wp, wq);
    // The pose is in world space, and the wheel has to hang below the car's centre.
    EXPECT_LT(wp.y, p.y);
  }
}

// Builds a scene that collides a lot, runs 4 seconds of it and returns each body's pose as 7
// floats, so 42 for 6 bodies. The reset at the start gives every run the same starting state.
std::vector<float> RunStack() {
  Runtime::Reset();
  PhysicsTest::Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 5; ++i) {
    // Each crate is shifted sideways and starts 0.05 above the one below, so the stack drops and
    // lands off centre, which exercises many contacts.
    GameObject* g = PhysicsTest::Box("Crate", {0.1f * i, 0.5f + 1.05f * i, 0.05f * i}, {1, 1, 1});
    bodies.push_back(g->AddComponent<Rigidbody>());
  }
  GameObject* b = GameObject::Create("Ball");
  b->transform().SetPosition({0.1f, 0.5f, -6});
  b->AddComponent<SphereCollider>();
  Rigidbody* ball = b->AddComponent<Rigidbody>();
  // Sends the ball along +z into the stack, about 5 units away, so that it arrives while the run
  // is still going.
  ball->SetVelocity({0, 0, 8});
  bodies.push_back(ball);
  for (int i = 0; i < 200; ++i) Runtime::Get().Tick(kStep);
  std::vector<float> out;
  for (Rigidbody* rb : bodies) {
    Vector3 p = rb->transform().position();
    Quaternion q = rb->transform().rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST_F(PhysicsTest, TwoRunsGiveIdenticalPoses) {
  std::vector<float> first = RunStack();
  std::vector<float> second = RunStack();
  ASSERT_EQ(first.size(), second.size());
  // Compares bits, not values within a tolerance: the smallest rounding difference between the
  // runs fails.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // Index 1 is the first crate's height. Without this check, two runs in which nothing happened
  // would also count as equal.
  EXPECT_NE(first[1], 0.5f);  // something moved
}

}  // namespace
}  // namespace engine
