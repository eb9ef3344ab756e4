// Launchers, traps and force zones: the cannon's rhythm, projectile speed and muzzle flash; the
// catapult's throw and swing; the collapsing platform; the bomb; the fan's spin-down; the force
// zone's fall-off and the velocity zone's cases.
#include <map>
#include <set>

#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "kit_fixture.h"
#include "puzzlekit/force_zones.h"
#include "puzzlekit/ip_bomb.h"
#include "puzzlekit/ip_cannon.h"
#include "puzzlekit/ip_catapult.h"
#include "puzzlekit/ip_collapser.h"
#include "puzzlekit/ip_fan.h"
#include "puzzlekit/kit.h"

namespace kittest {
namespace {

// Puts a started level under each hazard: the ball waits at z = -10, away from where most tests
// build their trap, cannon or zone. The tests then either run frames and watch the result, or call
// a hazard's trigger or collision callback by hand with BallCollider() or Touch(), so a hit
// happens at a known moment without steering the ball. Hazards with settings read at start are
// built on an inactive object, filled in and only then activated.
class HazardTest : public KitTest {
 protected:
  // The order matters: MakeScene copies the ball pointer into the scene manager, so MakeBall has
  // to come first, and StartLevel needs both.
  void SetUp() override {
    KitTest::SetUp();
    Floor();
    MakeGame();
    MakeBall({0, 0.5f, -10});
    MakeScene({Spawn("Start", {0, 0, -10})});
    StartLevel();
    scene->inputLocked = false;  // no countdown: the tests start at once
  }
  engine::Collider* BallCollider() const { return ballObject->GetComponent<engine::Collider>(); }
  // Builds just the three fields filled in here; contact points keep their defaults. An object
  // without a Rigidbody, such as the rock in the collapser tests, goes in without one.
  engine::Collision Touch(GameObject* g) const {
    engine::Collision c;
    c.gameObject = g;
    c.rigidbody = g->GetComponent<engine::Rigidbody>();
    c.collider = g->GetComponent<engine::Collider>();
    return c;
  }
};

// ---- cannon ----

class CannonTest : public HazardTest {
 protected:
  void SetUp() override {
    HazardTest::SetUp();
    shot = GameObject::Create("Shot");
    // The template is parked far from the level; only its clones are counted as shots.
    shot->transform().SetPosition({100, 100, 100});
    shot->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    shot->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    GameObject* g = GameObject::Create("Cannon");
    g->SetActive(false);
    g->transform().SetPosition({0, 1, 20});
    // The yaw turns the muzzle's local (0, 0, 1) into world +x, so the muzzle sits at (1, 1, 20)
    // and a straight shot keeps z = 20.
    g->transform().SetEulerAngles({0, 90, 0});  // aims along +x
    cannon = g->AddComponent<IPCannon>();
    GameObject* muzzle = GameObject::Create("Muzzle");
    muzzle->transform().SetParent(&g->transform());
    muzzle->transform().SetLocalPosition({0, 0, 1});
    light = muzzle->AddComponent<engine::Light>();
    cannon->cannonball = shot;
    cannon->smokeHolder = muzzle;
    cannon->fireDelay = 1;
    cannon->fireInterval = 2;
    cannon->force = 12;
    g->SetActive(true);
  }
  // Runs `seconds`, noting the time each new projectile first appears.
  void Watch(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one. The clock `now` carries on from one Watch call to the next.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      Frames(1);
      now += kFrame;
      // Walks the live objects after every frame. The set of instance ids makes each clone count
      // once, however many frames it lives.
      for (GameObject* g : engine::detail::AllObjects())
        if (g->name() == "Shot(Clone)" && seen.insert(g->InstanceId()).second) {
          times.push_back(now);
          last = g;
        }
    }
  }
  // `last` is a plain pointer to the newest shot and is not cleared when that shot is destroyed; a
  // test that outlives the shot needs a Ref.
  GameObject *shot = nullptr, *last = nullptr;
  IPCannon* cannon = nullptr;
  engine::Light* light = nullptr;
  std::set<uint64_t> seen;
  std::vector<float> times;
  float now = 0;
};

// Shots are due at about 1, 3 and 5 s, so 5.5 s holds exactly three; the next would come at about
// 7 s.
TEST_F(CannonTest, FiresAfterItsDelayAndThenEveryInterval) {
  Watch(5.5f);
  ASSERT_EQ(times.size(), 3u);
  // The delay runs out between frames; the shot comes with the next frame's update.
  EXPECT_NEAR(times[0], 1 + 1.5f * kFrame, kFrame);
  EXPECT_NEAR(times[1] - times[0], 2 + 0.5f * kFrame, kFrame);  // plus up to one frame
  EXPECT_NEAR(times[2] - times[1], 2 + 0.5f * kFrame, kFrame);
}

TEST_F(CannonTest, ShotLeavesTheMuzzleAlongTheBarrelAndTheFlashDiesAway) {
  Watch(1.05f);
  ASSERT_NE(last, nullptr);
  // The Ref is needed because a second shot appears at about 3 s and takes over `last`, while this
  // test must follow the first one to its end.
  engine::Ref<GameObject> first(last);
  EXPECT_NEAR(last->transform().position().z, 20, 0.01f);
  Vector3 v = last->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, 12, 1e-3f);  // impulse 12 on a unit mass
  EXPECT_NEAR(v.z, 0, 1e-3f);
  EXPECT_GT(light->range(), 9);
  Watch(1.0f);
  // The range shrinks by the factor 59/60 a frame: 10 falls to about 3.65 in 60 frames. The
  // tolerance covers the few frames between the shot and the start of this second, which bring it
  // nearer 3.5.
  EXPECT_NEAR(light->range(), 10 * std::pow(1 - kFrame, 60), 0.3f);
  Watch(1.5f);  // each shot is gone 2 s after it left
  EXPECT_FALSE(first);
}

// The second shot falls due at 3 s, inside the off period from 1.5 to 4.5 s. It is overdue when
// the cannon comes back on, so six frames are enough to see it.
TEST_F(CannonTest, SwitchedOffItHoldsItsShotAndFiresAtOnceWhenOnAgain) {
  Watch(1.5f);  // first shot at 1 s
  cannon->SwitchOff();
  Watch(3.0f);
  EXPECT_EQ(times.size(), 1u);
  cannon->SwitchOn();
  Watch(0.1f);
  EXPECT_EQ(times.size(), 2u);
}

// Nothing was saved, so the restore uses the start state. It puts the flash out itself, before any
// frame runs, and the new 1 s delay ends between the checks at 0.9 and 1.1 s.
TEST_F(CannonTest, RestoreStartsTheFirstDelayAgain) {
  Watch(2.0f);
  ASSERT_EQ(times.size(), 1u);
  IPCheckpointManager::RestoreCheckpointState();
  EXPECT_EQ(light->range(), 0);
  Watch(0.9f);
  EXPECT_EQ(times.size(), 1u);
  Watch(0.2f);
  EXPECT_EQ(times.size(), 2u);
}

// ---- catapult ----

TEST_F(HazardTest, CatapultThrowsTheBallOncePerSwing) {
  GameObject* g = Box("Catapult", {0, 0.2f, 5}, {2, 0.4f, 2}, true);
  g->SetActive(false);
  auto* pad = g->AddComponent<IPCatapult>();
  pad->upForce = 400;
  pad->forwardForce = 200;
  g->SetActive(true);
  Frames(1);
  // Starting from rest makes the velocity read below the work of the throw and gravity alone.
  body->SetVelocity({});
  pad->OnTriggerEnter(BallCollider());
  EXPECT_TRUE(pad->Launching());
  Frames(2);  // one physics step at least
  // The push lasts a single 0.02 s physics step: 200 x 0.02 = 4 forward and 400 x 0.02 = 8 up on a
  // unit mass. A push over two steps would double both.
  Vector3 v = body->velocity();
  EXPECT_NEAR(v.z, 200 * 0.02f, 0.1f);        // forward: +z
  EXPECT_NEAR(v.y, 400 * 0.02f - 0.2f, 0.3f);  // up, less a little gravity
  pad->OnTriggerEnter(BallCollider());  // during the swing: ignored
  Frames(2);
  EXPECT_NEAR(body->velocity().z, v.z, 0.05f);
  EXPECT_GT(g->transform().localEulerAngles().x, 10);
  Seconds(0.3f);
  EXPECT_FALSE(pad->Launching());
  // An angle a hair below zero can be read as almost 360; the signed form keeps it near 0.
  EXPECT_NEAR(kit::SignedAngle(g->transform().localEulerAngles().x), 0, 1e-3f);
}

// ---- collapser ----

class CollapserTest : public HazardTest {
 protected:
  // The body starts kinematic, which holds the platform in the air, so a cleared kinematic flag is
  // how the tests recognise a drop. The frame at the end lets the component start before it is
  // touched.
  IPCollapser* Make(float fallDelay) {
    GameObject* g = Box("Collapser", {0, 2, 5}, {3, 0.5f, 3});
    g->SetActive(false);
    g->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* c = g->AddComponent<IPCollapser>();
    c->fallDelay = fallDelay;
    c->rockAngle = 5;
    c->rockTime = 0.1f;
    g->SetActive(true);
    Frames(1);
    return c;
  }
  static bool Kinematic(IPCollapser* c) { return c->GetComponent<engine::Rigidbody>()->isKinematic(); }
};

// Even with a zero delay the drop does not happen inside the collision callback.
TEST_F(CollapserTest, NoDelayDropsOnTheFrameAfterTheTouch) {
  IPCollapser* c = Make(0);
  c->OnCollisionEnter(Touch(ballObject));
  EXPECT_TRUE(Kinematic(c));
  Frames(1);
  EXPECT_FALSE(Kinematic(c));
}

TEST_F(CollapserTest, RocksThenFallsAndStopsBelowTheFloorHeight) {
  IPCollapser* c = Make(1);
  c->OnCollisionEnter(Touch(ballObject));
  Seconds(0.5f);
  EXPECT_TRUE(Kinematic(c));
  // The signed angle makes a near-upright 359.95 count as 0.05, too little to pass; either
  // direction of rocking is accepted.
  EXPECT_GT(std::fabs(kit::SignedAngle(c->transform().eulerAngles().z)), 0.1f);
  Seconds(0.6f);
  EXPECT_FALSE(Kinematic(c));
  c->transform().SetPosition({0, -6, 5});  // past the floor of the level (-5)
  Frames(1);
  EXPECT_TRUE(Kinematic(c));
}

// The restore resets the pose and Falling() at once but does not cancel the collapse under way:
// 0.5 + 0.6 s passes the 1 s delay counted from the touch.
TEST_F(CollapserTest, ARestoreWhileRockingStandsItUpButTheRockingRunsOn) {
  IPCollapser* c = Make(1);
  c->OnCollisionEnter(Touch(ballObject));
  Seconds(0.5f);
  IPCheckpointManager::RestoreCheckpointState();
  EXPECT_FALSE(c->Falling());
  EXPECT_EQ(c->transform().position(), Vector3(0, 2, 5));
  Seconds(0.6f);  // a second after the touch that started the collapse
  EXPECT_FALSE(Kinematic(c));
}

// Each touch fails a single condition: wrong object, switched off, input locked. With no delay, an
// accepted touch would have dropped the platform within the two frames.
TEST_F(CollapserTest, OnlyTheBallWhileOnAndUnlockedStartsIt) {
  IPCollapser* c = Make(0);
  GameObject* rock = Box("Rock", {5, 1, 5}, {1, 1, 1});
  c->OnCollisionEnter(Touch(rock));
  c->SwitchOff();
  c->OnCollisionEnter(Touch(ballObject));
  c->SwitchOn();
  scene->inputLocked = true;
  c->OnCollisionEnter(Touch(ballObject));
  Frames(2);
  EXPECT_FALSE(c->Falling());
  EXPECT_TRUE(Kinematic(c));
}

// ---- bomb ----

class BombTest : public HazardTest {
 protected:
  void SetUp() override {
    HazardTest::SetUp();
    clean = std::make_unique<engine::Material>("Clean");
    burnt = std::make_unique<engine::Material>("Burnt");
    GameObject* g = Box("Bomb", {0, 0.5f, 0}, {1, 1, 1});
    g->SetActive(false);
    renderer = g->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(clean.get());
    bomb = g->AddComponent<IPBomb>();
    bomb->cleanMaterial = clean.get();
    bomb->burntMaterial = burnt.get();
    bomb->force = 8;
    bomb->radius = 4;
    // No upward part keeps the blast level, so the tests can read it from z alone.
    bomb->upwardForce = 0;
    g->SetActive(true);
    // The ball is 1.5 from the bomb's centre, inside the radius of 4 but not touching the box, so
    // only the hand-made collisions set it off.
    ballObject->transform().SetPosition({0, 0.5f, -1.5f});
    Frames(1);
    body->SetVelocity({});
  }
  // The fixture owns the materials, and the renderer and bomb are handed plain pointers. TearDown
  // resets the runtime before these members are destroyed, so the materials outlast their users.
  std::unique_ptr<engine::Material> clean, burnt;
  engine::Renderer* renderer = nullptr;
  IPBomb* bomb = nullptr;
};

TEST_F(BombTest, AnyBodyBurstsItButOnlyTheBallIsBlasted) {
  GameObject* crate = Box("Crate", {2, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<engine::Rigidbody>();
  bomb->OnCollisionEnter(Touch(crate));
  EXPECT_TRUE(bomb->Exploded());
  EXPECT_EQ(renderer->sharedMaterial(), burnt.get());
  Frames(2);
  // The ball is within the blast radius yet stays at rest: what counts is who touched the bomb,
  // not who is near.
  EXPECT_NEAR(body->velocity().Magnitude(), 0, 0.05f);
}

TEST_F(BombTest, TheBallTouchingItIsBlastedAway) {
  bomb->OnCollisionEnter(Touch(ballObject));
  Frames(1);
  // 8 x (1 - 1.5 / 4) away from the bomb, along -z.
  EXPECT_NEAR(body->velocity().z, -5, 0.2f);
  bomb->OnCollisionEnter(Touch(ballObject));  // burst already: nothing more
  Frames(1);
  // A second blast would add nearly 5 more and take z to almost -10.
  EXPECT_GT(body->velocity().z, -5.3f);
}

// The second touch can burst the bomb only because the first restore armed it again. The material
// is checked with the flag each time, as both must follow the restored state.
TEST_F(BombTest, CheckpointStateDecidesBurntOrArmed) {
  bomb->OnCollisionEnter(Touch(ballObject));
  IPCheckpointManager::RestoreCheckpointState();  // burst after the (start) save: armed again
  EXPECT_FALSE(bomb->Exploded());
  EXPECT_EQ(renderer->sharedMaterial(), clean.get());
  bomb->OnCollisionEnter(Touch(ballObject));
  IPCheckpointManager::SaveCheckpointState();
  IPCheckpointManager::RestoreCheckpointState();  // burst before the save: stays burnt
  EXPECT_TRUE(bomb->Exploded());
  EXPECT_EQ(renderer->sharedMaterial(), burnt.get());
}

// ---- fan ----

TEST_F(HazardTest, FanSpinsDownWhenOffAndJumpsToFullSpeedWhenOn) {
  GameObject* g = GameObject::Create("Fan");
  g->SetActive(false);
  auto* fan = g->AddComponent<IPFan>();
  GameObject* blades = GameObject::Create("Blades");
  GameObject* stream = Box("Stream", {0, 2, 0}, {2, 4, 2}, true);
  auto* zone = stream->AddComponent<IPForceTrigger>();
  fan->blades = blades;
  fan->forceTrigger = zone;
  g->SetActive(true);
  Frames(1);
  EXPECT_FLOAT_EQ(fan->BladeSpeed(), 850);
  EXPECT_TRUE(zone->enabled());
  fan->SwitchOff();
  Frames(1);
  // The push stops by the next frame, while the blades are still slowing down.
  EXPECT_FALSE(zone->enabled());
  Seconds(2.7f);
  // At 300 a second, about 35 of the 850 is left here; 0.2 s later the sum would be below zero,
  // and the speed must stop at exactly 0.
  EXPECT_GT(fan->BladeSpeed(), 0);
  Seconds(0.2f);  // 850 / 300 = 2.83 s
  EXPECT_EQ(fan->BladeSpeed(), 0);
  float turned = blades->transform().eulerAngles().z;
  Frames(10);
  EXPECT_EQ(blades->transform().eulerAngles().z, turned);
  fan->SwitchOn();
  Frames(1);
  EXPECT_FLOAT_EQ(fan->BladeSpeed(), 850);
  EXPECT_TRUE(zone->enabled());
}

// ---- force and velocity zones ----

TEST_F(HazardTest, ForceZoneFallsOffAlongWorldZ) {
  GameObject* g = Box("Zone", {0, 1, 10}, {2, 2, 4}, true);  // z from 8 to 12
  auto* zone = g->AddComponent<IPForceTrigger>();
  zone->forceDirection = ForceDirection::Up;
  zone->force = 20;
  struct Case {
    float falloff, z, push;
  };
  // The push is 20 x (1 - falloff x depth), with depth running from 0 at z = 8 to 1 at z = 12. So
  // falloff 1 at z = 10 gives 10, and falloff 0.5 at z = 12 gives 10 too. Past the far end, at z =
  // 13, it stays 0 and does not turn negative.
  for (Case c : {Case{1, 8, 20}, Case{1, 10, 10}, Case{1, 12, 0}, Case{1, 13, 0}, Case{0, 8, 20},
                 Case{0, 12, 20}, Case{0.5f, 12, 10}}) {
    SCOPED_TRACE(c.z);
    zone->forceFalloff = c.falloff;
    Vector3 push = zone->PushAt(c.z);
    EXPECT_NEAR(push.y, c.push, 1e-4f);
    EXPECT_NEAR(push.x, 0, 1e-6f);
  }
  // A zone without depth (here: its collider off, its box empty) pushes in full.
  g->GetComponent<engine::BoxCollider>()->set_enabled(false);
  zone->forceFalloff = 1;
  // With its depth of 4 the zone would give 10 here; without any depth the fall-off is left out.
  EXPECT_NEAR(zone->PushAt(10).y, 20, 1e-4f);
}

TEST_F(HazardTest, ForceZonePushesTheBallOnlyWhileEnabledAndUnlocked) {
  GameObject* g = Box("Zone", {0, 1, -10}, {3, 3, 3}, true);
  auto* zone = g->AddComponent<IPForceTrigger>();
  zone->forceDirection = ForceDirection::Up;
  zone->force = 30;  // above the ball's weight
  Seconds(0.3f);
  EXPECT_GT(body->velocity().y, 1);
  // Back on the floor and at rest, the ball has no speed of its own, so any rise would have to
  // come from the disabled zone.
  ballObject->transform().SetPosition({0, 0.5f, -10});
  body->SetVelocity({});
  zone->set_enabled(false);
  Seconds(0.3f);
  EXPECT_NEAR(body->velocity().y, 0, 0.05f);
}

// The target case scales the whole velocity: (1, 2, 3) becomes (2, 4, 6). The pad case drops x and
// y and sends 3 x 2 = 6 along the pad's own forward, so turning the pad by 180 degrees flips the
// sign.
TEST_F(HazardTest, VelocityZoneCases) {
  GameObject* g = Box("Zone", {0, 1, 30}, {2, 2, 2}, true);
  auto* zone = g->AddComponent<IPVelocityTrigger>();
  zone->velocityFactor = 2;
  struct Case {
    ForceType type;
    float heading;
    Vector3 expected;
  };
  for (Case c : {Case{ForceType::RelativeToTarget, 0, {2, 4, 6}},
                 Case{ForceType::RelativeToPad, 0, {0, 0, 6}},
                 Case{ForceType::RelativeToPad, 180, {0, 0, -6}}}) {
    SCOPED_TRACE(c.heading);
    zone->forceType = c.type;
    g->transform().SetEulerAngles({0, c.heading, 0});
    // Set afresh for every case, since the callback replaces the velocity; no frame runs in
    // between, so gravity cannot alter the result.
    body->SetVelocity({1, 2, 3});
    zone->OnTriggerEnter(BallCollider());
    Vector3 v = body->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
  }
}

}  // namespace
}  // namespace kittest
