// The player ball: the push rule inside the first 0.13 s of a touch and its speed caps, the
// ground check and rolling sound, fail-or-continue, and the contact tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/camera_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/save_data.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "core/ui_manager.h"
#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "services/analytics/analytics_handler.h"
#include "services/analytics/game_analytics_handler.h"
#include "tests/support/app_folders.h"
#include "tests/support/expect_vector.h"
#include "tests/support/game_statics.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Runtime;
using engine::Vector3;

namespace {

using testsupport::ExpectNear;

// The input's z lands on the camera's forward flattened onto the ground, its x on its right.
TEST(CameraflatTest, MapsTheInputOntoTheCamerasGroundFrame) {
  // The angles are in degrees; input and want are ground vectors with y = 0.
  struct Case {
    Vector3 cameraEuler, input, want;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 100}, {0, 0, 100}},   {{0, 0, 0}, {50, 0, 0}, {50, 0, 0}},
      {{30, 90, 0}, {0, 0, 100}, {100, 0, 0}},  // pitched down: still flat
      {{30, 90, 0}, {50, 0, 0}, {0, 0, -50}},  {{20, 180, 0}, {10, 0, 10}, {-10, 0, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::ToString(c.cameraEuler) + " " + engine::ToString(c.input));
    // A pitch of 30 degrees gives this forward a downward part. Dropping y alone would shorten it
    // to cos 30 = 0.87 and turn an input of 100 into 87, so the rows with a pitch also check that
    // the flattened direction is brought back to full length. With a yaw of 90 degrees forward is
    // +x and right is -z, hence (50, 0, 0) becomes (0, 0, -50).
    Vector3 forward = Quaternion::Euler(c.cameraEuler) * Vector3::Forward();
    ExpectNear(PlayerController::Cameraflat(c.input, Vector3::Up(), forward), c.want, 1e-2f);
  }
}

constexpr float kStep = 0.02f;  // one physics step per frame

// A coin pickup as the ball sees it: a component named "Coins" with a `coins` flag.
class TestCoin : public engine::Behaviour {
 public:
  bool coins = false;
  // The type is local to this test, so the ball can reach the flag only through the registered
  // component name and this reflected field name. Changing either one breaks the coin tests.
  void Reflect(engine::Reflector& r) override { r.f("coins", coins); }
};
REGISTER_COMPONENT_AS(TestCoin, "Coins");

// An AI car's waypoint driver.
class TestDriver : public engine::Behaviour {};
// It needs no members: the car test looks only at the enabled state that it has from its base.
REGISTER_COMPONENT_AS(TestDriver, "wpobstacle");

// Fills a reference field by its reflected name. T must be exactly the type the field refers to,
// since the type check compares for equality and a base class would not match. A failed ASSERT
// returns from this helper only; the calling test goes on with the failure recorded.
template <class T>
void SetRef(engine::Component& c, const char* field, T* value) {
  auto fields = engine::FieldList::Of(c);
  engine::FieldAccess* f = fields.Find(field);
  ASSERT_NE(f, nullptr) << field;
  ASSERT_EQ(f->type(), typeid(engine::Ref<T>)) << field;
  // The cast itself checks nothing, so it relies on the type comparison just before it.
  static_cast<engine::Ref<T>*>(f->ptr())->Reset(value);
}

// Builds a small level in code: services, camera, game manager with its panels and texts, HUD and
// ball. The first tick runs each Start, and only then are the flags put into the state that the
// tests expect. Most tests call the ball's contact methods directly with a tagged object, and do
// not need colliders for it.
class BallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its own
    // folder.
    ASSERT_FALSE(folders.persistent().empty());
    Runtime::Reset();
    // The sink holds a pointer to this fixture, so TearDown has to remove it. Each event is kept
    // as its name, a space and its JSON, which lets Count() pick events by the start of the text.
    engine::Trace::SetSink([this](const std::string& ev, const nlohmann::json& f) {
      events.push_back(ev + " " + f.dump());
    });
    // Without this each step would add 9.81 x 0.02 = 0.2 of downward speed and spoil the exact
    // velocity checks. The value is static, so TearDown puts the usual one back.
    engine::Physics::gravity = Vector3::Zero();

    // What the start scene leaves behind: the progress record and the analytics services.
    GameObject::Create("SaveDataHandler")->AddComponent<SaveDataHandler>();
    GameObject* services = GameObject::Create("Services");
    services->AddComponent<AnalyticsHandler_Pelmora>();
    services->AddComponent<GameAnalytics_Handler_Pelmora>();

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<engine::Camera>();
    cam = camObj->AddComponent<CameraController>();

    GameObject* gmObj = GameObject::Create("GameManager");
    gmObj->SetTag("GameManager");
    gm = gmObj->AddComponent<GameManager>();
    // Each name serves both as the object's name and as the reflected field on the game manager.
    // The panels start hidden, so an active one later shows that the game opened it.
    for (const char* panel : {"LevelFail_UI", "LevelComplete_UI", "Controls_UI", "SavePoint_UI"}) {
      GameObject* p = GameObject::Create(panel);
      p->SetActive(false);
      SetRef(*gm, panel, p);
    }
    for (const char* text : {"MyCoins_Text", "MyStars_Text", "MyKeysText", "MyCheckPointText"}) {
      SetRef(*gm, text, GameObject::Create(text)->AddComponent<engine::Text>());
    }
    hud = GameObject::Create("HUD")->AddComponent<uiManager>();

    ballObj = GameObject::Create("Ball");
    ballObj->SetTag("Player");
    ballObj->AddComponent<engine::SphereCollider>();
    body = ballObj->AddComponent<engine::Rigidbody>();
    hit = Source("hit");
    glass = Source("glass");
    roll = Source("roll");
    ball = ballObj->AddComponent<PlayerController>();
    // The references are set before the first tick so that Start already finds them.
    ball->myRBody = body;
    ball->BallHit_BGS = hit;
    ball->GlassHit_BGS = glass;
    ball->BallRoll_BGS = roll;
    // The expected push in the swipe tests is worked out from this 50; change them together.
    ball->movepower2 = 50;
    ball->gameStart = true;
    StaticVariables::Is_GameStart = true;
    Runtime::Get().Tick(kStep);  // Start everything
    // The scene's flow may have set things of its own when it started; the tests set them.
    StaticVariables::Is_LevelComplete = StaticVariables::Is_LevelFailed = false;
    StaticVariables::Is_GameStart = true;
    // Velocities set by the tests need a body that the physics moves. The tests that expect a
    // kinematic body later also rely on this start state.
    body->SetIsKinematic(false);
    cam->gamestart = false;  // the tests turn the camera themselves
  }
  // The runtime is reset here, while the fixture's clips still exist, because the audio sources
  // hold plain pointers to them.
  void TearDown() override {
    engine::Trace::SetSink(nullptr);
    Runtime::Reset();
    engine::Physics::gravity = Vector3(0, -9.81f, 0);
  }

  engine::AudioSource* Source(const char* clip) {
    // The fixture owns the clip. The vector holds pointers to clips, not the clips themselves, so
    // growing it does not move a clip that a source already uses.
    clips.push_back(std::make_unique<engine::AudioClip>(clip));
    auto* s = ballObj->AddComponent<engine::AudioSource>();
    s->SetClip(clips.back().get());
    // A looping source does not end by itself, so isPlaying() can be checked some frames later.
    s->SetLoop(true);
    return s;
  }

  // The object has no collider, so physics does not report it by itself. A test either passes it
  // to a contact method or adds a collider.
  GameObject* Piece(const char* tag, Vector3 at = {}) {
    GameObject* g = GameObject::Create(tag);
    g->SetTag(tag);
    g->transform().SetPosition(at);
    return g;
  }

  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with start position 0 can match only at the very beginning, so this is a starts-with
    // test; the bool adds 0 or 1.
    for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }

  void Frame() { Runtime::Get().Tick(kStep); }
  void Press(float x, float y) { engine::Input::FeedPointerDown({x, y}); }
  void MoveTo(float x, float y) { engine::Input::FeedPointerMove({x, y}); }

  // Declared first, so it is built before the other members and destroyed after them.
  testsupport::AppFolders folders{"ballgame-ball"};
  testsupport::GameStatics statics;
  std::vector<std::unique_ptr<engine::AudioClip>> clips;
  std::vector<std::string> events;
  // These point to objects that the runtime owns and must not be used after Runtime::Reset().
  CameraController* cam = nullptr;
  GameManager* gm = nullptr;
  uiManager* hud = nullptr;
  GameObject* ballObj = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::AudioSource *hit = nullptr, *glass = nullptr, *roll = nullptr;
  PlayerController* ball = nullptr;
};

// ---- push rule ----

TEST_F(BallTest, UpwardSwipeInsideTheWindowPushesForwardAfterCappingAt32) {
  cam->transform().SetEulerAngles(Vector3(30, 90, 0));  // forward flattened: +x
  Press(100, 100);
  Frame();
  MoveTo(100, 200);
  Frame();  // this step still saw no travel
  // Each step: speed cut to 32, then 100 x movepower2 x step as an acceleration over the step.
  const float dv = 100 * 50 * kStep * kStep;
  // dv is 100 x 50 x 0.02 x 0.02 = 2, so a pushed step must end at 32 + 2 = 34.
  int pushes = 0;
  for (int i = 0; i < 10; ++i) {
    // Set anew before each step, so that every step has something to cut: 34 afterwards means
    // capped and pushed, 40 means left alone.
    body->SetVelocity(Vector3(40, 0, 0));
    Frame();
    // Asking for at least one push keeps a window that was closed from the start from passing:
    // such a step falls through to the check for 34 and fails. If the window did not close at all,
    // the loop would end with 10 pushes and fail the count.
    if (ball->timedifference > PlayerController::kPushWindow && pushes > 0 &&
        body->velocity().x > 39) {
      break;  // window closed: no cap, no push
    }
    ExpectNear(body->velocity(), Vector3(32 + dv, 0, 0), 1e-2f);
    ++pushes;
  }
  // The steps that read a touch held 0.02, 0.04, ... 0.12 s: the next reads 0.14 s, past 0.13 s.
  EXPECT_EQ(pushes, 6);
  ExpectNear(body->velocity(), Vector3(40, 0, 0), 1e-2f);  // held longer: uncapped
  // The finger is still down here; the press ends because the window has run out, not because of a
  // release.
  EXPECT_FALSE(ball->isPressed);
}

// One fresh ball a swipe.
struct SwipeCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  float dx, dy;
};
// The screen's y grows upwards here: +100 was the upward swipe in the test before, so -100 is a
// swipe down.
const SwipeCase kOtherSwipes[] = {{"NoTravel", 0, 0}, {"Down", 0, -100}, {"Sideways", 60, 0}};

class OtherSwipes : public BallTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(OtherSwipes, HoldTheSpeedAtFiveWhileTheWindowIsOpen) {
  const SwipeCase& c = GetParam();
  const float dv = 100 * 50 * kStep * kStep;  // at most this much push per step
  Press(100, 100);
  Frame();
  MoveTo(100 + c.dx, 100 + c.dy);
  // With the frame after the press this makes six steps, 6 x 0.02 = 0.12 s, still inside the 0.13
  // s window.
  for (int i = 0; i < 5; ++i) {
    body->SetVelocity(Vector3(0, 0, 20));
    Frame();
    // Held at 5 and pushed by at most 2, the ball may reach 7. With no travel there is no
    // direction to push in, so the speed must be 5 exactly.
    EXPECT_LE(body->velocity().Magnitude(), 5 + dv + 1e-3f);
    if (c.dx == 0 && c.dy == 0) {
      EXPECT_NEAR(body->velocity().Magnitude(), 5, 1e-3f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Swipes, OtherSwipes, ::testing::ValuesIn(kOtherSwipes),
                         [](const ::testing::TestParamInfo<SwipeCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(BallTest, AQuickTapKeepsCappingUntilALaterTouchOutlastsTheWindow) {
  Press(100, 100);
  Frame();
  engine::Input::FeedPointerUp();
  Frame();
  // These 20 frames take 0.4 s. If the time went on counting after the release, the window would
  // be long closed and the speed of 20 would stay; the cut to 5 shows that the short hold still
  // counts.
  Runtime::Get().Run(20, kStep);
  body->SetVelocity(Vector3(0, 0, 20));
  Frame();
  EXPECT_NEAR(body->velocity().Magnitude(), 5, 1e-3f);

  Press(100, 100);
  // The finger stays down for the check below. 0.2 s is past the 0.13 s window, so the cap is off
  // and 20 is kept.
  Runtime::Get().Run(10, kStep);  // held for 0.2 s
  body->SetVelocity(Vector3(0, 0, 20));
  Frame();
  EXPECT_NEAR(body->velocity().Magnitude(), 20, 1e-3f);
}

TEST_F(BallTest, NoInputBeforePlayStarts) {
  // Only the ball's own flag is cleared. StaticVariables::Is_GameStart is still true from SetUp,
  // so this flag alone has to block the input.
  ball->gameStart = false;
  Press(100, 100);
  Frame();
  MoveTo(100, 300);
  Frame();
  EXPECT_FALSE(ball->isPressed);
  EXPECT_EQ(ball->moveDirection, Vector3::Zero());
}

// ---- ground and rolling sound ----

TEST_F(BallTest, GroundRayAndRollingSound) {
  GameObject* floor = GameObject::Create("Floor");
  floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(100, 1, 100));
  floor->transform().SetPosition(Vector3(0, -1, 0));  // top at -0.5
  struct Case {
    float height, speed;
    bool ground, playing;
  };
  // The order of the rows matters. The first starts the looping sound, the second must stop it
  // because the ball is too slow, and the third shows that speed alone does not start it in the
  // air. A height of 0.2 is 0.7 above the floor's top, a height of 3 is 3.5 above it. With gravity
  // off the ball stays at that height during the frame.
  const Case cases[] = {{0.2f, 3, true, true}, {0.2f, 2, true, false}, {3, 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.speed));
    body->SetPosition(Vector3(0, c.height, 0));
    body->SetVelocity(Vector3(c.speed, 0, 0));
    Frame();
    EXPECT_EQ(PlayerController::Is_OnGround, c.ground);
    EXPECT_EQ(roll->isPlaying(), c.playing);
    // The ball's own record of the sound has to agree with the source after each change.
    EXPECT_EQ(ball->isPlayingSounf, c.playing);
  }
}

// ---- fail or continue ----

// One fresh level a case: the continue is offered only after a save point, while the level
// offers it and it is not used yet.
struct FailCase {
  const char* name;
  // The first three are what the level looks like at the fall; continues is the expected outcome.
  // Each refusing row breaks just one of the conditions.
  bool noSavePoints, isNewLevel, checkpointused, continues;
};
const FailCase kFailCases[] = {
    {"AfterASavePoint", false, true, false, true},
    {"NoSavePoint", true, true, false, false},
    {"ContinueDeclined", false, false, false, false},
    {"ContinueUsed", false, true, true, false},
};

class FailOrContinue : public BallTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailOrContinue, AtTheFallZone) {
  const FailCase& c = GetParam();
  // The two flags are set as opposites, as a passed save point clears noSavePoints in play.
  Savepoints::savepoint2 = !c.noSavePoints;
  Savepoints::noSavePoints = c.noSavePoints;
  hud->isNewLevel = c.isNewLevel;
  ball->checkpointused = c.checkpointused;
  ball->TriggerEntered(*Piece("Finish"));
  // Exactly one of the two panels opens, and both static flags follow the continue. The hit sound
  // plays in either case.
  EXPECT_EQ(gm->SavePoint_UI->activeSelf(), c.continues);
  EXPECT_EQ(gm->LevelFail_UI->activeSelf(), !c.continues);
  EXPECT_EQ(StaticVariables::Is_ResumedAtSavePoint, c.continues);
  EXPECT_EQ(StaticVariables::Is_State, c.continues);
  EXPECT_TRUE(hit->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Cases, FailOrContinue, ::testing::ValuesIn(kFailCases),
                         [](const ::testing::TestParamInfo<FailCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(BallTest, ASecondFatalContactAfterTheFailSendsNothingMore) {
  // Without a save point the first contact fails the level at once instead of offering a continue.
  Savepoints::noSavePoints = true;
  ball->TriggerEntered(*Piece("Finish"));
  ASSERT_TRUE(gm->LevelFail_UI->activeSelf());
  // Counted after the first fail, so the later comparison sees only what the further contacts
  // send.
  int failEvents = Count("analytics");
  EXPECT_GT(failEvents, 1);
  ball->TriggerEntered(*Piece("Finish"));
  // A gift box comes in through the collision path, the fall zone through the trigger path; both
  // must notice that the level has already failed.
  ball->CollisionEntered(*Piece("GiftBox"));
  EXPECT_EQ(Count("analytics"), failEvents);
}

TEST_F(BallTest, FinishAfterTheGoalFailsNothing) {
  StaticVariables::Is_LevelComplete = true;
  Savepoints::noSavePoints = true;
  const int before = Count("analytics");  // the analytics SDK's start
  ball->TriggerEntered(*Piece("Finish"));
  EXPECT_TRUE(hit->isPlaying());
  EXPECT_FALSE(gm->LevelFail_UI->activeSelf());
  EXPECT_EQ(Count("analytics"), before);
}

// ---- contact tables ----

TEST_F(BallTest, GoalCompletesTheLevelOneSecondLater) {
  // Set beforehand so that the test can see the goal clear it.
  Savepoints::savepoint1 = true;
  GameObject* goal = Piece("Win", Vector3(3, 1, 4));
  ball->TriggerEntered(*goal);
  EXPECT_TRUE(StaticVariables::Is_LevelComplete);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(Savepoints::savepoint1 || Savepoints::noSavePoints);
  // The ball is placed 0.5 above the goal's own position: y goes from 1 to 1.5.
  ExpectNear(ballObj->transform().position(), Vector3(3, 1.5f, 4));
  EXPECT_TRUE(gm->IsCallPending("LevelComplete_M"));
  // 45 frames are 0.9 s, just before the call is due; the 10 further frames make 1.1 s, just after
  // it. The gap on both sides keeps rounding of the summed steps from deciding the result.
  Runtime::Get().Run(45, kStep);
  EXPECT_TRUE(gm->IsCallPending("LevelComplete_M"));
  Runtime::Get().Run(10, kStep);
  EXPECT_FALSE(gm->IsCallPending("LevelComplete_M"));
  EXPECT_TRUE(gm->LevelComplete_UI->activeSelf());
}

TEST_F(BallTest, SavePointsSetTheirFlagAndMarkTheCameraRecord) {
  auto mat = std::make_unique<engine::Material>("save");
  ball->save = mat.get();
  // Gives the camera's record one turn before the first save point.
  cam->SlideView(true, false);
  // Starting with 2 and going back to 1 shows that each save point clears the other flags,
  // whatever the order.
  for (int n : {2, 1, 3}) {
    SCOPED_TRACE(n);
    // Back to white each time, so that green can come only from this contact. Save point 1 is the
    // only one that paints.
    mat->SetColor(engine::Color::White());
    ball->TriggerEntered(*Piece(("SavePoint" + std::to_string(n)).c_str()));
    EXPECT_EQ(Savepoints::savepoint1, n == 1);
    EXPECT_EQ(Savepoints::savepoint2, n == 2);
    EXPECT_EQ(Savepoints::savepoint3, n == 3);
    EXPECT_FALSE(Savepoints::noSavePoints);
    EXPECT_EQ(mat->color() == engine::Color(0, 1, 0, 1), n == 1);
    EXPECT_TRUE(gm->MyCheckPointText->gameObject().activeSelf());
    cam->SlideView(false, false);
  }
  // The record was 1, 2 and 3 turns long at the three contacts. The last turn came after save
  // point 3, so the mark stays at 3 while the record holds 4.
  EXPECT_EQ(cam->savedPointSlideLength, 3);
  // 41 frames are 0.82 s, just over the caption's time.
  Runtime::Get().Run(41, kStep);  // the caption goes 0.8 s after the last save point
  EXPECT_FALSE(gm->MyCheckPointText->gameObject().activeSelf());

  // Touching the start object drops all three save points again, as if none had been passed.
  ball->TriggerEntered(*Piece("SaveBall"));
  EXPECT_TRUE(Savepoints::noSavePoints);
  EXPECT_FALSE(Savepoints::savepoint1 || Savepoints::savepoint2 || Savepoints::savepoint3);
}

TEST_F(BallTest, ACoinCountsOnlyOnceAndOnlyWhileTheLevelRuns) {
  GameObject* coin = Piece("Coin");
  auto* flag = coin->AddComponent<TestCoin>();
  ball->TriggerEntered(*coin);
  ball->TriggerEntered(*coin);  // its flag is already set
  EXPECT_TRUE(flag->coins);
  EXPECT_EQ(PlayerController::CoinsCount, 1);
  EXPECT_EQ(GameManager::LEVELCOINS, 1);

  // After the goal the coin is still marked as taken; only the counting stops.
  StaticVariables::Is_LevelComplete = true;
  GameObject* late = Piece("Coin");
  auto* lateFlag = late->AddComponent<TestCoin>();
  ball->TriggerEntered(*late);
  EXPECT_TRUE(lateFlag->coins);
  EXPECT_EQ(PlayerController::CoinsCount, 1);
}

TEST_F(BallTest, GlassAndPlatesBreakOnlyWhileTheLevelRuns) {
  for (const char* tag : {"Glass", "FallingGlassEnter"}) {
    SCOPED_TRACE(tag);
    // A Ref turns null when its object is destroyed, so it can be tested after the frame. A plain
    // pointer would dangle.
    engine::Ref<GameObject> piece = Piece(tag);
    ball->TriggerEntered(*piece);
    // The tag goes at once but the object only with the next frame. In between, a further contact
    // finds no tag to react to.
    EXPECT_EQ(piece->tag(), "Untagged");
    Frame();
    EXPECT_FALSE(piece);

    StaticVariables::Is_LevelFailed = true;
    engine::Ref<GameObject> kept = Piece(tag);
    ball->TriggerEntered(*kept);
    Frame();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->tag(), tag);
    EXPECT_TRUE(glass->isPlaying());
    // Cleared so that the second tag starts with a running level again.
    StaticVariables::Is_LevelFailed = false;
  }
}

// The plate is shrunk to nothing, not destroyed, so the plain pointer stays valid. Entering must
// leave its size alone.
TEST_F(BallTest, PlateBehindTheBallVanishesOnExit) {
  GameObject* plate = Piece("FallingGlassExit");
  ball->TriggerEntered(*plate);
  ExpectNear(plate->transform().localScale(), Vector3::One());
  ball->TriggerExited(*plate);
  ExpectNear(plate->transform().localScale(), Vector3::Zero());
}

TEST_F(BallTest, KeysAndStarsCountWhileTheLevelRuns) {
  // These two counters live in the stored preferences, not in the statics, so they get a known
  // start of their own.
  engine::Prefs::SetInt("CollectedKeys", 0);
  engine::Prefs::SetInt("TotalKeysA", 0);
  engine::Ref<GameObject> key = Piece("KEY");
  ball->TriggerEntered(*key);
  Frame();
  EXPECT_FALSE(key);
  EXPECT_EQ(PlayerController::KeysCount, 1);
  EXPECT_EQ(GameManager::LEVELKEYS, 1);
  EXPECT_EQ(engine::Prefs::GetInt("TotalKeysA"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("CollectedKeys"), 1);

  engine::Ref<GameObject> star = Piece("Star");
  ball->TriggerEntered(*star);
  Frame();
  EXPECT_FALSE(star);
  EXPECT_EQ(PlayerController::StarsCount, 1);
  EXPECT_EQ(gm->MyStars_Text->text(), "1");

  // After the goal a key stays, but the collected-key count still grows.
  StaticVariables::Is_LevelComplete = true;
  engine::Ref<GameObject> late = Piece("KEY");
  ball->TriggerEntered(*late);
  Frame();
  EXPECT_TRUE(late);
  EXPECT_EQ(PlayerController::KeysCount, 1);
  EXPECT_EQ(engine::Prefs::GetInt("CollectedKeys"), 2);
}

TEST_F(BallTest, SmashedCarPaysFiveAndStopsItsDriver) {
  engine::Ref<GameObject> car = Piece("AICars");
  auto* driver = car->AddComponent<TestDriver>();
  ball->CollisionEntered(*car);
  // Checked before the next frame, because the driver is destroyed together with its car.
  EXPECT_FALSE(driver->enabled());
  EXPECT_EQ(car->tag(), "Untagged");
  // Counts the coins earned from cars, not the cars: one car makes it 5.
  EXPECT_EQ(PlayerController::CarsBlastCount, 5);
  EXPECT_EQ(GameManager::LEVELCOINS, 5);
  EXPECT_EQ(gm->MyCoins_Text->text(), "5");
  Frame();
  EXPECT_FALSE(car);
}

// The hammer shrinks the ball to nothing whatever the state of the level. The parts that belong to
// a fail, the panel and the stopped body, must not follow once the goal has been reached.
TEST_F(BallTest, HammerHidesTheBallEvenAfterTheGoal) {
  StaticVariables::Is_LevelComplete = true;
  Savepoints::noSavePoints = true;
  ball->CollisionEntered(*Piece("Hammer"));
  ExpectNear(ballObj->transform().localScale(), Vector3::Zero());
  EXPECT_FALSE(gm->LevelFail_UI->activeSelf());
  EXPECT_FALSE(body->isKinematic());
}

TEST_F(BallTest, HammerOnLevel12WithoutSavePointTurnsTheCamera) {
  // On this level the fatal hit also records a camera turn: "2" is what SlideView(false, false)
  // adds to the record.
  GameManager::PresentLevel = 12;
  Savepoints::noSavePoints = true;
  ball->CollisionEntered(*Piece("Hammer"));
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(gm->LevelFail_UI->activeSelf());
  EXPECT_EQ(cam->lastSlide, "2");
}

TEST_F(BallTest, CameraTriggersTurnTheOtherWayRound) {
  // The trigger turns add the y of the rotation quaternion to their angle. The identity rotation
  // has y = 0, which leaves exact quarter turns.
  cam->transform().SetRotation(Quaternion::Identity());
  Vector3 base = cam->offSet;
  ball->TriggerEntered(*Piece("CamLeft"));
  // CamLeft gives -90, the direction of the camera's rightturn, and CamRight turns back by +90 to
  // the base. Neither is recorded in lastSlide.
  ExpectNear(cam->offSet, CameraController::Turned(base, -90));
  ball->TriggerEntered(*Piece("CamRight"));
  ExpectNear(cam->offSet, base);
  EXPECT_EQ(cam->lastSlide, "");
}

// The physics reports reach the tables: the ball rolls into a fall zone.
TEST_F(BallTest, RollingIntoAFallZoneFails) {
  Savepoints::noSavePoints = true;
  GameObject* zone = Piece("Finish", Vector3(0, 0, 3));
  // As a trigger the box reports the ball without stopping it.
  zone->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  body->SetVelocity(Vector3(0, 0, 4));
  // 60 frames are 1.2 s, and at speed 4 the ball covers 4.8 units, enough to reach the zone 3
  // units ahead.
  Runtime::Get().Run(60, kStep);
  EXPECT_TRUE(gm->LevelFail_UI->activeSelf());
}

}  // namespace
