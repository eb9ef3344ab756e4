// Teleporters, particle lights and texture tiling: the transit with its lock and offset, the
// re-entry rule, pads without targets or switched off, destinations out of range and random
// ones; the light's wave and darkness; tiling only when the size changes.
#include "puzzlekit/mk_teleporter.h"

#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "kit_fixture.h"
#include "puzzlekit/ip_auto_tile.h"
#include "puzzlekit/ip_particle_light.h"

#include <set>

namespace kittest {
namespace {

// Sends the ball between pads by calling their trigger handlers, then checks the lock, the arrival
// and who counts as being received. `Pad` builds a complete pad, but the tests link pads through
// `targets` afterwards, since two pads may point at each other. The same fixture also hosts the
// particle light and tiling tests, which need only its running frames. The light's wave is a pure
// function of time and is tested without a scene.
class TeleporterTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    Floor({0, -0.5f, 0}, {60, 1, 60});
    MakeGame();
    MakeBall({0, 0.5f, -10});
    MakeScene({Spawn("Start", {0, 0, -10})});
    StartLevel();
    // Opens the kit at once instead of waiting for the countdown, so a lock seen later comes from
    // a pad.
    scene->inputLocked = false;
  }
  MKTeleporter* Pad(const std::string& name, Vector3 at, float offsetY, float heading = 0) {
    GameObject* g = Box(name, at, {2, 1, 2}, true);
    // Kept inactive until heading, offset and idle particles are set, so the pad first wakes fully
    // configured.
    g->SetActive(false);
    g->transform().SetEulerAngles({0, heading, 0});
    auto* pad = g->AddComponent<MKTeleporter>();
    pad->offsetY = offsetY;
    GameObject* idle = GameObject::Create(name + "Idle");
    idle->SetActive(false);
    auto* ps = idle->AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = false;
    idle->SetActive(true);
    pad->idleParticles = ps;
    g->SetActive(true);
    return pad;
  }
  // The ball is not moved onto the pad. Only the handler runs, which lets a test enter and leave
  // in an exact order.
  void Enter(MKTeleporter* pad) { pad->OnTriggerEnter(ballObject->GetComponent<engine::Collider>()); }
  void Leave(MKTeleporter* pad) { pad->OnTriggerExit(ballObject->GetComponent<engine::Collider>()); }
};

TEST_F(TeleporterTest, SendsTheBallWithTheKitLockedForASecond) {
  MKTeleporter* a = Pad("A", {0, 0.5f, 0}, 1.5f);
  MKTeleporter* b = Pad("B", {20, 0.5f, 0}, 0.2f, 90);
  a->targets = {b};
  b->targets = {a};
  Frames(1);
  body->SetVelocity({3, 0, 0});
  Enter(a);
  EXPECT_TRUE(scene->inputLocked);
  EXPECT_EQ(body->velocity(), Vector3(0, 0, 0));
  // The transit has two halves: the ball moves about 0.5 s after entry and the lock ends about 1 s
  // after it. The checks at 0.45, 0.55 and 1.05 s fall on either side of those moments.
  Seconds(0.45f);
  EXPECT_NEAR(BallPos().z, -10, 0.05f);  // still on the way
  Seconds(0.1f);
  // On pad B, raised by the sending pad's offset (1.5, not B's 0.2), camera along B's heading.
  EXPECT_NEAR(BallPos().x, 20, 0.05f);
  EXPECT_NEAR(BallPos().y, 0.5f + 1.5f, 0.1f);
  // The azimuth is the pad's heading plus 90 degrees, so heading 90 gives 180 degrees, or about
  // 3.14 radians.
  EXPECT_NEAR(camera->Azimuth(), (90 + 90) * 3.14159265f / 180, 1e-3f);
  EXPECT_TRUE(scene->inputLocked);
  Seconds(0.5f);
  EXPECT_FALSE(scene->inputLocked);
  // Arrival alone does not end this state. It lasts until the ball leaves the pad, which is what
  // stops an immediate trip back.
  EXPECT_TRUE(b->Receiving(ballObject->GetComponent<engine::Collider>()));
}

TEST_F(TeleporterTest, ArrivalPadSendsTheBallBackOnlyAfterItLeftAndCameBack) {
  MKTeleporter* a = Pad("A", {0, 0.5f, 20}, 0);
  MKTeleporter* b = Pad("B", {20, 0.5f, 20}, 0);
  a->targets = {b};
  b->targets = {a};
  Frames(1);
  Enter(a);
  // Past the one-second lock, so a lock seen after the next entry would be a new one.
  Seconds(1.1f);
  Enter(b);  // arrived: ignored
  EXPECT_FALSE(scene->inputLocked);
  Leave(b);
  EXPECT_FALSE(b->Receiving(ballObject->GetComponent<engine::Collider>()));
  Enter(b);
  EXPECT_TRUE(scene->inputLocked);
}

TEST_F(TeleporterTest, PadsWithoutTargetsOrSwitchedOffSendNothing) {
  MKTeleporter* lonely = Pad("Lonely", {0, 0.5f, 20}, 0);
  MKTeleporter* a = Pad("A", {5, 0.5f, 20}, 0);
  MKTeleporter* b = Pad("B", {10, 0.5f, 20}, 0);
  a->targets = {b};
  Frames(2);
  EXPECT_FALSE(lonely->idleParticles->isPlaying());
  EXPECT_TRUE(a->idleParticles->isPlaying());
  Enter(lonely);
  EXPECT_FALSE(scene->inputLocked);
  a->SwitchOff();
  Frames(1);
  EXPECT_FALSE(a->idleParticles->isPlaying());
  Enter(a);
  EXPECT_FALSE(scene->inputLocked);
}

TEST_F(TeleporterTest, DestinationsOutsideTheListSendNothing) {
  MKTeleporter* a = Pad("A", {0, 0.5f, 20}, 0);
  MKTeleporter* b = Pad("B", {10, 0.5f, 20}, 0);
  a->targets = {b};
  Frames(1);
  // One target makes 0 the only valid index. The cases are one past the end, far past it and below
  // zero.
  for (int d : {1, 5, -1}) {
    a->destination = d;
    Enter(a);
    EXPECT_FALSE(scene->inputLocked) << d;
    EXPECT_FALSE(b->Receiving(ballObject->GetComponent<engine::Collider>()));
  }
}

TEST_F(TeleporterTest, RandomTargetDrawsAtEveryEntryOfAnyBody) {
  MKTeleporter* a = Pad("A", {0, 0.5f, 20}, 0);
  std::vector<engine::Ref<MKTeleporter>> many;
  for (int i = 0; i < 4; ++i) many.emplace_back(Pad("T" + std::to_string(i), {10.0f + 3 * i, 0.5f, 20}, 0));
  a->targets = many;
  a->randomTarget = true;
  Frames(1);
  GameObject* rock = Box("Rock", {0, 5, 20}, {1, 1, 1});
  std::set<int> drawn;
  for (int i = 0; i < 20; ++i) {
    // A body that is not the ball still causes a draw, so `destination` can be watched over twenty
    // entries without any transit getting in the way.
    a->OnTriggerEnter(rock->GetComponent<engine::Collider>());
    drawn.insert(a->destination);
  }
  EXPECT_GT(drawn.size(), 1u);
  EXPECT_FALSE(scene->inputLocked);  // a rock is never sent
}

TEST(ParticleLightWave, RisesOverTheDurationAndFallsOverTheNext) {
  struct Case {
    double now;
    float duration, t;
  };
  // A full wave lasts twice the duration. With duration 2, time 3 is 1 s into the fall, giving
  // 0.5, and time 5 is 1 s into the next rise, also 0.5. A zero or negative duration gives 0.
  for (Case c : {Case{0, 2, 0}, Case{1, 2, 0.5f}, Case{2, 2, 1}, Case{3, 2, 0.5f}, Case{4, 2, 0},
                 Case{5, 2, 0.5f}, Case{7, 0, 0}, Case{7, -1, 0}}) {
    EXPECT_NEAR(IPParticleLight::Wave(c.now, c.duration), c.t, 1e-5f) << c.now << " " << c.duration;
  }
}

TEST_F(TeleporterTest, ParticleLightIsDarkWithoutParticlesAndFlickersWithThem) {
  GameObject* g = GameObject::Create("Glow");
  g->SetActive(false);
  auto* light = g->AddComponent<engine::Light>();
  // Starting from black means any red found later came from the particles' colour.
  light->SetColor(engine::Color::Black());
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->main.playOnAwake = false;
  ps->main.startColor = engine::Color(1, 0, 0, 1);
  ps->main.duration = 2;
  auto* flicker = g->AddComponent<IPParticleLight>();
  flicker->targetParticles = ps;
  flicker->baseIntensity = 2;
  flicker->intensityChange = 1;
  flicker->baseRange = 4;
  flicker->rangeChange = 2;
  g->SetActive(true);
  Frames(2);
  // The base intensity of 2 applies only while particles are alive; with none the light is fully
  // dark.
  EXPECT_EQ(light->intensity(), 0);
  ps->Emit(3);
  Seconds(0.5f);
  // The limits are base and base plus change: 2 to 3 for intensity, 4 to 6 for range. The test
  // leaves the exact point of the wave open.
  EXPECT_GE(light->intensity(), 2);
  EXPECT_LE(light->intensity(), 3);
  EXPECT_GE(light->range(), 4);
  EXPECT_LE(light->range(), 6);
  EXPECT_GT(light->color().r, 0.05f);  // drawn towards the particles' red
  EXPECT_NEAR(light->color().g, 0, 1e-5f);
}

TEST_F(TeleporterTest, AutoTileFollowsTheSizeOnlyWhenItChanges) {
  engine::Material shared("Tiles");
  GameObject* g = GameObject::Create("Slab");
  g->SetActive(false);
  g->transform().SetLocalScale({4, 1, 2});
  auto* renderer = g->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(&shared);
  auto* tile = g->AddComponent<IPAutoTile>();
  tile->tileScale = 0.5f;
  g->SetActive(true);
  Frames(1);
  engine::Material* own = renderer->material();
  // Tiling is the x and z scale times `tileScale`: 4 x 0.5 and 2 x 0.5. The height plays no part.
  EXPECT_EQ(own->mainTextureScale(), engine::Vector2(2, 1));
  EXPECT_EQ(shared.mainTextureScale(), engine::Vector2(1, 1));  // its own copy, not the shared one
  // A value the component would never compute here, so finding it untouched a frame later proves
  // nothing was written.
  own->SetMainTextureScale({9, 9});
  Frames(1);
  EXPECT_EQ(own->mainTextureScale(), engine::Vector2(9, 9));  // nothing changed: left alone
  g->transform().SetLocalScale({6, 1, 2});
  Frames(1);
  EXPECT_EQ(own->mainTextureScale(), engine::Vector2(3, 1));
  // A changed `tileScale` also triggers an update, with the size left at 6 by 2.
  tile->tileScale = 1;
  Frames(1);
  EXPECT_EQ(own->mainTextureScale(), engine::Vector2(6, 2));
}

TEST_F(TeleporterTest, AutoTilePreviewSetsTheSharedMaterial) {
  engine::Material shared("Tiles");
  GameObject* g = GameObject::Create("Slab");
  g->transform().SetLocalScale({3, 1, 5});
  g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(&shared);
  g->AddComponent<IPAutoTilePreview>()->tileScale = 2;
  Frames(1);
  // 3 x 2 and 5 x 2, written to the shared material itself, unlike `IPAutoTile`, which changes
  // only its renderer's copy.
  EXPECT_EQ(shared.mainTextureScale(), engine::Vector2(6, 10));
}

}  // namespace
}  // namespace kittest
