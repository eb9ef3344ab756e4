// The kit scene flow: the countdown, spawning on a spawn point, deaths with lives left, the last
// death, checkpoints under each spawn method, the cleared level and the menu button.
#include "puzzlekit/mk_scene_manager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/particle_system.h"
#include "kit_fixture.h"

namespace kittest {
namespace {

// Runs a whole level in small steps and checks what the player would see and lose. Most tests
// begin with `Level`, which builds the floor, game, ball and three spawn points, hands the points
// to the scene and only then starts it. They then let the countdown run out and cause events by
// hand: `Pass` reports the ball to a checkpoint and `Fall` drops it out of the level. Results are
// read from the labels, the buttons, the game's lives and scene index, and the position the ball
// respawns at.
class SceneFlowTest : public KitTest {
 protected:
  // A level with three spawn points along z; spawn 1 and 2 are checkpoints.
  void Level(SpawnMethod method, int lives = 3) {
    // The top face is at y = 0 (-0.5 + 1/2) and the floor reaches x = 5 at most, so the x = 30
    // used by `Fall` is well clear of it.
    Floor({0, -0.5f, 10}, {10, 1, 40});
    MakeGame(lives);
    // Placed away from every spawn point, so a ball found at one was moved there by the scene.
    MakeBall({0, 5, -5});
    start = Spawn("Start", {0, 0, 0}, 90);
    cp1 = Checkpoint("CP1", 6);
    cp2 = Checkpoint("CP2", 12);
    MakeScene({start, cp1, cp2});
    scene->spawnMethod = method;
    StartLevel();
  }
  // The box is 2 high and centred at y = 1, so its bottom lies on the floor's top at y = 0.
  // `RestY` for a checkpoint is therefore 0 + 0.1 + 0.5 = 0.6.
  static GameObject* Checkpoint(const std::string& name, float z) {
    GameObject* g = Box(name, {0, 1, z}, {6, 2, 1}, true);
    g->AddComponent<MKCheckPoint>();
    g->AddComponent<engine::AudioSource>();
    return g;
  }
  // The ball rests 0.1 above the bottom of the spawn object's box.
  static float RestY(GameObject* spawn) {
    auto* box = spawn->GetComponent<engine::BoxCollider>();
    // The last 0.5 goes from the underside of the ball to its centre, which is what `BallPos` is
    // compared with.
    return box->bounds().min().y + 0.1f + 0.5f;
  }
  // Calls the trigger handler directly, so the ball stays where it is and checkpoints can be
  // passed in any order.
  void Pass(GameObject* checkpoint) {
    engine::Collider* c = ballObject->GetComponent<engine::Collider>();
    checkpoint->GetComponent<MKCheckPoint>()->OnTriggerEnter(c);
  }
  void Fall() {
    ballObject->transform().SetPosition({30, -6, 0});
    Frames(1);
  }

  GameObject *start = nullptr, *cp1 = nullptr, *cp2 = nullptr;
};

TEST_F(SceneFlowTest, CountdownTicksThenUnlocksOnGo) {
  Level(SpawnMethod::SpawnFurthest);
  EXPECT_TRUE(scene->inputLocked);
  EXPECT_EQ(info->text(), "");
  struct Beat {
    float at;
    const char* label;
    bool locked;
  };
  // Beat times count from the start of the level, and one frame is taken as already run. Each wait
  // is the difference to the previous beat, and the extra 0.05 s keeps every check just past the
  // whole second.
  float now = kFrame;
  for (Beat b : {Beat{1.05f, "3", true}, Beat{2.05f, "2", true}, Beat{3.05f, "1", true},
                 Beat{4.05f, "GO!", false}, Beat{5.05f, "", false}}) {
    Seconds(b.at - now);
    now = b.at;
    SCOPED_TRACE(b.at);
    EXPECT_EQ(info->text(), b.label);
    EXPECT_EQ(scene->inputLocked, b.locked);
  }
  EXPECT_EQ(lives->text(), "Lives: 3");
}

TEST_F(SceneFlowTest, SpawnPlacesTheBallAboveTheSpawnBoxWithTheCameraBehindIt) {
  Level(SpawnMethod::SpawnFurthest);
  EXPECT_NEAR(BallPos().y, RestY(start), 1e-3f);
  EXPECT_NEAR(BallPos().x, 0, 1e-4f);
  // Heading 90 (facing +x): the camera stands on -x at 30 degrees up, looking at the ball.
  Vector3 cam = camera->transform().position() - BallPos();
  // 0.5236 is 30 degrees in radians. At distance 6 the expected offset is about (-5.2, 3, 0).
  EXPECT_NEAR(cam.x, -6 * std::cos(0.5236f), 0.05f);
  EXPECT_NEAR(cam.y, 6 * std::sin(0.5236f), 0.05f);
  EXPECT_NEAR(cam.z, 0, 0.05f);
}

TEST_F(SceneFlowTest, DeathWithLivesLeftRespawnsWithObjectsRestored) {
  Level(SpawnMethod::SpawnFurthest);
  auto* box = GameObject::Create("Box")->AddComponent<IPSwitchableObject>();
  // Set before the countdown frames run, so this is the position the respawn has to bring back,
  // not the {7, 0, 0} given later.
  box->transform().SetPosition({2, 0, 0});
  PastCountdown();
  box->transform().SetPosition({7, 0, 0});
  box->activated = false;
  Fall();
  EXPECT_TRUE(ball->dead);
  EXPECT_EQ(info->text(), "Fell");
  EXPECT_EQ(lives->text(), "Lives: 2");
  EXPECT_TRUE(scene->inputLocked);
  Fall();  // a second fall before the respawn costs nothing
  EXPECT_EQ(game->playerLives, 2);

  Seconds(2.05f);
  EXPECT_FALSE(ball->dead);
  // The wider tolerance leaves room for the ball to settle through its 0.1 gap after respawning.
  EXPECT_NEAR(BallPos().y, RestY(start), 0.15f);
  EXPECT_EQ(box->transform().position(), Vector3(2, 0, 0));
  EXPECT_TRUE(box->activated);
  EXPECT_TRUE(scene->inputLocked);  // counting down again
  Seconds(4.1f);
  EXPECT_FALSE(scene->inputLocked);
}

TEST_F(SceneFlowTest, LastDeathShowsGameOverAndTheMenuButtonResetsTheRun) {
  Level(SpawnMethod::SpawnFurthest, 1);
  PastCountdown();
  // Any index but 0 would do: it makes the return to the first scene visible.
  game->currentScene = 1;
  Fall();
  EXPECT_EQ(info->text(), "Over");
  EXPECT_TRUE(menuButton->activeSelf());
  EXPECT_FALSE(otherButton->activeSelf());
  EXPECT_EQ(game->playerLives, 0);
  Seconds(3);
  // Waits for the player; the countdown's clearing of "GO!" (due in this time) leaves it.
  EXPECT_EQ(info->text(), "Over");
  scene->OnMenuButtonPress();
  EXPECT_EQ(game->currentScene, 0);
  EXPECT_EQ(game->playerLives, 1);
}

TEST_F(SceneFlowTest, MenuButtonKeepsTheLevelWhileLivesAreLeft) {
  Level(SpawnMethod::SpawnFurthest);
  game->currentScene = 1;
  scene->OnMenuButtonPress();
  EXPECT_EQ(game->currentScene, 1);
  EXPECT_EQ(game->playerLives, 3);
}

// With no lives to begin with, the fall takes the count to -1. Both the game over and the reset
// must therefore accept a count below zero, not just zero itself.
TEST_F(SceneFlowTest, ARunStartedWithoutLivesIsResetAfterItsGameOver) {
  Level(SpawnMethod::SpawnFurthest, 0);
  PastCountdown();
  game->currentScene = 2;
  Fall();
  EXPECT_EQ(info->text(), "Over");
  EXPECT_EQ(game->playerLives, -1);
  scene->OnMenuButtonPress();
  EXPECT_EQ(game->currentScene, 0);
}

TEST_F(SceneFlowTest, SpawnFurthestMovesOnlyForwardAndSavesOnlyThen) {
  Level(SpawnMethod::SpawnFurthest);
  auto* box = GameObject::Create("Box")->AddComponent<IPSwitchableObject>();
  PastCountdown();
  // The position tells the saves apart: 1 is current when `cp2` saves, 2 when `cp1` is passed.
  // Getting 1 back after the fall shows that the second pass saved nothing.
  box->transform().SetPosition({1, 0, 0});
  Pass(cp2);
  EXPECT_EQ(scene->CurrentSpawnPoint(), 2);
  box->transform().SetPosition({2, 0, 0});
  Pass(cp1);  // an earlier checkpoint: no move, no save
  EXPECT_EQ(scene->CurrentSpawnPoint(), 2);
  Fall();
  Seconds(2.1f);
  EXPECT_NEAR(BallPos().z, 12, 1e-3f);
  EXPECT_NEAR(BallPos().y, RestY(cp2), 0.15f);
  EXPECT_EQ(box->transform().position(), Vector3(1, 0, 0));
}

TEST_F(SceneFlowTest, SpawnRecentFollowsEachFirstPass) {
  Level(SpawnMethod::SpawnRecent);
  PastCountdown();
  Pass(cp2);
  EXPECT_EQ(scene->CurrentSpawnPoint(), 2);
  Pass(cp1);
  EXPECT_EQ(scene->CurrentSpawnPoint(), 1);
  Pass(cp2);  // passed before: nothing clears `passed`
  EXPECT_EQ(scene->CurrentSpawnPoint(), 1);
}

TEST_F(SceneFlowTest, RandomSpawnNeverSavesAndPicksEveryRespawn) {
  // Twelve falls take 12 of the 50 lives, so the run never reaches a game over, which would end
  // the respawns.
  Level(SpawnMethod::RandomSpawn, 50);
  auto* box = GameObject::Create("Box")->AddComponent<IPSwitchableObject>();
  PastCountdown();
  box->transform().SetPosition({3, 0, 0});
  Pass(cp1);
  std::set<int> picked;
  for (int i = 0; i < 12; ++i) {
    Fall();
    Seconds(2.1f);
    picked.insert(scene->CurrentSpawnPoint());
    EXPECT_NEAR(BallPos().z, scene->spawnPoints[scene->CurrentSpawnPoint()]->transform().position().z,
                1e-3f);
    PastCountdown();
  }
  // The set drops repeats, so a size of 3 means every spawn point came up at least once.
  EXPECT_EQ(picked.size(), 3u);
  EXPECT_EQ(box->transform().position(), Vector3(0, 0, 0));  // the start state, never a save
}

TEST_F(SceneFlowTest, CheckpointThatIsSpawnPointZeroShowsItsParticlesFromTheStart) {
  Floor();
  MakeGame();
  MakeBall();
  // The object is inactive while the component is added, so `playOnAwake` is already off when it
  // becomes active. Particles seen playing were then started by the checkpoint.
  auto glow = [](const char* name) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);
    auto* p = g->AddComponent<engine::ParticleSystem>();
    p->main.playOnAwake = false;
    g->SetActive(true);
    return p;
  };
  GameObject* first = Checkpoint("First", 0);
  GameObject* later = Checkpoint("Later", 8);
  engine::ParticleSystem* p1 = glow("P1");
  engine::ParticleSystem* p2 = glow("P2");
  first->GetComponent<MKCheckPoint>()->particles1 = p1;
  later->GetComponent<MKCheckPoint>()->particles1 = p2;
  MakeScene({first, later});
  StartLevel();
  Frames(1);
  EXPECT_TRUE(first->GetComponent<MKCheckPoint>()->Passed());
  EXPECT_TRUE(p1->isPlaying());
  EXPECT_FALSE(p2->isPlaying());
}

TEST_F(SceneFlowTest, CheckpointMissingFromTheSpawnListIsLoggedAndIgnored) {
  Level(SpawnMethod::SpawnRecent);
  // Created after the scene received its list, so it works as a checkpoint but has no spawn index.
  GameObject* stray = Checkpoint("Stray", 20);
  Frames(1);
  PastCountdown();
  Pass(stray);
  EXPECT_EQ(scene->CurrentSpawnPoint(), 0);
  EXPECT_EQ(log.ErrorsContaining("'Stray' is not in the spawn point list"), 1);
}

TEST_F(SceneFlowTest, ClearingAMiddleLevelOffersTheNextOne) {
  Level(SpawnMethod::SpawnFurthest);
  PastCountdown();
  // Differs from the starting 3, so the last check can tell lives carried into the next level from
  // lives that were reset.
  game->playerLives = 2;
  scene->HandleLevelCleared();
  EXPECT_EQ(info->text(), "Cleared");
  EXPECT_TRUE(otherButton->activeSelf());
  EXPECT_TRUE(menuButton->activeSelf());
  EXPECT_EQ(buttonText->text(), "Next Level");
  float y0 = BallPos().y;
  Seconds(2.0f);
  EXPECT_NEAR(BallPos().y, y0 + 3.5f, 0.05f);  // risen and hovering
  Seconds(2.0f);
  EXPECT_NEAR(BallPos().y, y0 + 3.5f, 0.05f);
  EXPECT_NEAR(body->velocity().Magnitude(), 0, 1e-4f);  // held there, not falling between frames
  scene->OnButtonPress();
  Frames(1);
  EXPECT_EQ(game->currentScene, 1);  // the next level is being loaded
  EXPECT_EQ(game->playerLives, 2);
}

TEST_F(SceneFlowTest, ClearingTheLastLevelResetsTheRun) {
  Level(SpawnMethod::SpawnFurthest);
  PastCountdown();
  // Index 2 is the last level here. The reset happens inside `HandleLevelCleared`, before any
  // button is pressed.
  game->currentScene = 2;
  game->playerLives = 1;
  scene->HandleLevelCleared();
  EXPECT_FALSE(otherButton->activeSelf());
  EXPECT_TRUE(menuButton->activeSelf());
  EXPECT_EQ(game->currentScene, 0);
  EXPECT_EQ(game->playerLives, 3);
}

TEST_F(SceneFlowTest, WithoutSpawnPointsTheSceneStaysLocked) {
  MakeBall();
  MakeScene({});
  StartLevel();
  // Longer than the 4 s a normal countdown takes to unlock, so the lock is not just a countdown
  // still running.
  Seconds(5);
  EXPECT_TRUE(scene->inputLocked);
  EXPECT_EQ(log.ErrorsContaining("You have not setup any spawn points for this scene!"), 1);
}

TEST_F(SceneFlowTest, WithoutAGameManagerAFallIsLoggedOnceAndCostsNothing) {
  Floor();
  MakeBall();
  MakeScene({Spawn("Start", {0, 0, 0})});
  StartLevel();
  PastCountdown();
  Fall();
  // The ball stays below the level during these frames, so the fall condition keeps holding while
  // the error must still appear only once.
  Frames(5);
  EXPECT_FALSE(ball->dead);
  EXPECT_FALSE(scene->inputLocked);
  EXPECT_EQ(log.ErrorsContaining("no MKGameManager"), 1);
}

}  // namespace
}  // namespace kittest
