// The level manager: the rules of the key goal, level object and sky, and a game scene built in
// code that is created, started, completed, failed and continued at a save point.
#include <gtest/gtest.h>

#include "core/progress_bar.h"
#include "engine/physics/rigidbody.h"
#include "engine/storage/file_io.h"
#include "engine/storage/nrbf/nrbf.h"
#include "services/ads/iron_source_handler.h"
#include "services/analytics/analytics_handler.h"
#include "services/analytics/game_analytics_handler.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "tests/core/state_fixture.h"
#include "tests/support/expect_vector.h"

using engine::GameObject;
using engine::Runtime;
using engine::Vector3;

namespace statetest {
namespace {

using testsupport::ExpectNear;

constexpr float kFrame = 1 / 60.f;

// The loop ticks whole frames until their sum reaches the requested time, so a wait ends at that
// time or up to about one frame past it, and a timed call due within it has come due.
void RunFor(float seconds) {
  for (float t = 0; t < seconds; t += kFrame) Runtime::Get().Tick(kFrame);
}

// Stands in for the level obstacles' falling-plates holder.
class PlatesProbe : public engine::Behaviour {
 public:
  int resets = 0;
  void StepsResett() { ++resets; }
  // Registers the method under its name, so that a call by name reaches the counter.
  void Reflect(engine::Reflector& r) override { r.m("StepsResett", &PlatesProbe::StepsResett); }
};
// The registered name differs from the class name: a lookup of the component by
// "FallingPlatesReset" finds this probe.
REGISTER_COMPONENT_AS(PlatesProbe, "FallingPlatesReset");

TEST(LevelRulesTest, KeyGoalByTheLevelChosenInTheMenu) {
  // The table starts at level -1, so level n is read at want[n + 1]. Level 1 alone has a goal of
  // 0; levels 9, 10, 11, 13 and 14 need 2 keys.
  const int want[] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 2, 2, 1, 1};  // levels -1 .. 16
  for (int level = -1; level <= 16; ++level) {
    EXPECT_EQ(GameManager::KeysGoalFor(level), want[level + 1]) << "level " << level;
  }
}

TEST(LevelRulesTest, TheLevelObjectWrapsAroundAndIsNeverNegative) {
  EXPECT_EQ(GameManager::LevelIndexFor(23, 10), 3);
  EXPECT_EQ(GameManager::LevelIndexFor(2, 10), 2);
  EXPECT_EQ(GameManager::LevelIndexFor(10, 10), 0);
  // The remainder of a negative number is negative in C++: -3 % 10 is -3, and only adding the
  // count gives the usable index 7.
  EXPECT_EQ(GameManager::LevelIndexFor(-3, 10), 7);
  // The smallest int, written as a difference because its positive half does not fit an int. Its
  // remainder by 3 is -2, so the index is 1; negating the counter first would overflow.
  EXPECT_EQ(GameManager::LevelIndexFor(-2147483647 - 1, 3), 1);
  // With no level objects there is nothing to divide by, and -1 stands for "none".
  EXPECT_EQ(GameManager::LevelIndexFor(4, 0), -1);
}

TEST(LevelRulesTest, EveryFifthLevelStepsTheSkyAndWrapsAfterFour) {
  int sky = 0;
  std::vector<int> seen;
  for (int level = 1; level <= 25; ++level) {
    // The result is fed back in, as the index depends on both the level and the sky shown before
    // it.
    sky = GameManager::NextSkyIndex(level, sky);
    // Only 5, 10, 15, 20 and 25 may change the index; the levels between must return what they
    // were given.
    if (level % 5 == 0)
      seen.push_back(sky);
    else
      EXPECT_EQ(sky, seen.empty() ? 0 : seen.back());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0}));
}

// A game scene: progress handler, ball, panels, services, and the level manager with four level
// templates and four effect templates.
class LevelFlowTest : public StateTest {
 protected:
  // The order matters. The record is stored before the handler is created, because the handler
  // reads it then, and the services exist before the level manager. The batch holds back the
  // manager's creation code until EndBatch, so it finds its levels, panels and ball already
  // assigned.
  void Build(int levelsCompleted = 0, bool withServices = true, int levelCount = 4) {
    SaveData record;
    record.levelsCompleted = levelsCompleted;
    Store(record);
    handler = MakeHandler();
    if (withServices) {
      GameObject* hub = GameObject::Create("Services");
      // An online hub with a rewarded network and without its own start-up.
      PluginManager* plugin = hub->AddComponent<PluginManager>();
      plugin->set_enabled(false);
      plugin->isInternetAvailable = true;
      hub->AddComponent<ServerDataHandler>()->BaseData.RewardVideoAds = {ADS::IRONSOURCE};
      hub->AddComponent<IronSourceHandler>();
      hub->AddComponent<AnalyticsHandler_Pelmora>();
      hub->AddComponent<GameAnalytics_Handler_Pelmora>();
    }
    // Placed away from {0, 1, 0}, so that a move to the start position can be seen.
    ball = Tagged("Ball", "Player", {5, 5, 5});
    body = ball->AddComponent<engine::Rigidbody>();
    Runtime::Get().BeginBatch();
    GameObject* g = GameObject::Create("GameManager");
    g->SetTag("GameManager");
    gm = g->AddComponent<GameManager>();
    for (int i = 0; i < levelCount; ++i)
      gm->Levels.emplace_back(Template("Level" + std::to_string(i)));
    for (const char* name : {"Hit", "Pickup", "Glass", "Wood"})
      gm->AtBallEffect.emplace_back(Template(name));
    gm->my_playerBall.Reset(ball);
    gm->LevelFail_UI.Reset(Panel("LevelFail_UI", false));
    gm->LevelComplete_UI.Reset(Panel("LevelComplete_UI", false));
    gm->Pause_UI.Reset(Panel("Pause_UI", false));
    gm->Controls_UI.Reset(Panel("Controls_UI", true));
    gm->SavePoint_UI.Reset(Panel("SavePoint_UI", false));
    // Key is shown here, so finding it hidden after Build proves that the creation hid it.
    gm->Key.Reset(Panel("Key", true));
    Runtime::Get().EndBatch();
  }
  // One frame is enough for the Start methods of the components that Build created.
  void Start() { Runtime::Get().Tick(kFrame); }

  static GameObject* Template(const std::string& name) {
    return Runtime::Get().NewObject(name, -1);
  }
  static GameObject* Panel(const std::string& name, bool shown) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(shown);
    return g;
  }
  // ASSERT_TRUE leaves only this function: after a failed write the test is marked as failed, but
  // Build goes on.
  void Store(const SaveData& r) const {
    ASSERT_TRUE(engine::storage::WriteFileAtomic(SavePath(), engine::nrbf::Write(r), nullptr));
  }
  // Reads the object's own flag and not that of its parents. If several objects share the name,
  // the last one listed counts; an unknown name reads as not shown, so a misspelt name would
  // satisfy EXPECT_FALSE.
  bool Shown(const char* name) const {
    GameObject* g = nullptr;
    for (GameObject* o : engine::detail::AllObjects())
      if (o->name() == name) g = o;
    return g && g->activeSelf();
  }
  // Keeps the events in the order they were sent. Each analytics event must carry a "kind",
  // because reading a missing key of a const json object is not allowed.
  std::vector<nlohmann::json> Analytics(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& f : Events("analytics"))
      if (f["kind"] == kind) out.push_back(f);
    return out;
  }
  // The suffix keeps the template itself, which has the bare name, out of the count.
  int Clones(const std::string& name) const {
    int n = 0;
    for (GameObject* o : engine::detail::AllObjects())
      if (o->name() == name + "(Clone)") ++n;
    return n;
  }

  // These pointers own nothing. They are stale after Runtime::Reset until Build sets them again.
  SaveDataHandler* handler = nullptr;
  GameManager* gm = nullptr;
  GameObject* ball = nullptr;
  engine::Rigidbody* body = nullptr;
};

TEST_F(LevelFlowTest, CreationPlacesTheLevelObjectOfTheCounter) {
  // 23 completed levels with 10 level objects give 23 % 10 = 3. No frame is run, so everything
  // checked here happens at creation.
  Build(/*levelsCompleted=*/23, true, /*levelCount=*/10);
  ASSERT_TRUE(gm->NewLevel);
  EXPECT_EQ(gm->NewLevel->name(), "Level3(Clone)");
  EXPECT_TRUE(gm->NewLevel->activeInHierarchy());
  EXPECT_EQ(Clones("Level3"), 1);
  EXPECT_EQ(GameManager::Instance.get(), gm);
  EXPECT_TRUE(StaticVariables::Is_GameStart);
  EXPECT_FALSE(StaticVariables::Is_LevelComplete || StaticVariables::Is_LevelFailed);
  EXPECT_FALSE(Shown("Key"));
}

TEST_F(LevelFlowTest, WithNoLevelObjectsNothingIsPlacedAndTheFaultIsLogged) {
  Build(5, true, 0);
  Start();
  EXPECT_FALSE(gm->NewLevel);
  EXPECT_EQ(ErrorsContaining("no level objects"), 1);
}

TEST_F(LevelFlowTest, StartSetsTheLevelNumbersKeyGoalAndAsksForAdsWhenTheServicesExist) {
  // Chosen before Build, so that it is in place when the manager starts. It differs from the saved
  // counter to keep the two numbers apart.
  StaticVariables::my_levelSelected = 9;
  Build(4);
  Start();
  // The saved counter gives 4 + 1 = 5, while PresentLevel and the key goal follow the menu choice:
  // level 9 needs 2 keys.
  EXPECT_EQ(gm->PresLevel, 5);
  EXPECT_EQ(GameManager::PresentLevel, 9);
  EXPECT_EQ(GameManager::targetKey, 2);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine::Prefs::GetInt("CollectedKeys", -1), 0);
  EXPECT_EQ(gm->my_playerBall.get(), ball);
  ExpectNear(ball->transform().position(), {0, 1, 0}, 1e-4f);
  EXPECT_EQ(PluginManager::Instance->LoadedRewardedAd, ADS::LOADING) << "a rewarded video asked for";
  bool banner = false;
  for (const auto& ad : Events("ad")) {
    banner = banner || (ad["op"] == "banner_show" && ad.value("position", "") == "bottom");
  }
  EXPECT_TRUE(banner) << "the banner is loaded at the bottom";
}

TEST_F(LevelFlowTest, AGameSceneStartedOnItsOwnAsksNoMissingService) {
  // With neither services nor a menu choice the level number is 0, whose goal is one key.
  Build(0, /*withServices=*/false);
  Start();
  EXPECT_TRUE(Events("ad").empty());
  EXPECT_EQ(GameManager::PresentLevel, 0);
  EXPECT_EQ(GameManager::targetKey, 1);
  StaticVariables::Is_LevelFailed = true;
  gm->LevelFail_M();
  EXPECT_TRUE(Shown("LevelFail_UI"));
  EXPECT_TRUE(Events("analytics").empty());
}

TEST_F(LevelFlowTest, KeysCountAgainstTheGoal) {
  StaticVariables::my_levelSelected = 1;  // a goal of no key
  Build();
  Start();
  // Even a goal of 0 is not met by starting; the flag is set only when CheckLevelComplete compares
  // the count with the goal.
  EXPECT_FALSE(GameManager::AllKeysCollected);
  gm->CheckLevelComplete();
  EXPECT_TRUE(GameManager::AllKeysCollected);

  // The goal, the flag and the stored count are all set back, since the call above has changed
  // them. Each further call counts one key: 1 of 2 leaves the flag false, 2 of 2 sets it.
  GameManager::targetKey = 2;
  GameManager::AllKeysCollected = false;
  engine::Prefs::SetInt("CollectedKeys", 0);
  gm->CheckLevelComplete();
  EXPECT_FALSE(GameManager::AllKeysCollected);
  gm->CheckLevelComplete();
  EXPECT_TRUE(GameManager::AllKeysCollected);
  EXPECT_EQ(engine::Prefs::GetInt("CollectedKeys"), 2);
}

TEST_F(LevelFlowTest, TheLevelCompletesOnceAndCountsOneLevel) {
  Build(4);
  Start();
  StaticVariables::Is_LevelComplete = true;
  gm->LevelComplete_M();
  EXPECT_FALSE(StaticVariables::Is_GameStart);
  EXPECT_TRUE(Shown("LevelComplete_UI"));
  EXPECT_FALSE(Shown("Controls_UI"));
  EXPECT_EQ(handler->SaveData.levelsCompleted, 5);
  EXPECT_TRUE(body->isKinematic());

  // Raised again by hand so that the second call's clearing of it is visible.
  StaticVariables::Is_GameStart = true;
  gm->LevelComplete_M();  // the panel is shown: only the music and the start flag
  EXPECT_EQ(handler->SaveData.levelsCompleted, 5);
  EXPECT_FALSE(StaticVariables::Is_GameStart);
  RunFor(0.3f);  // the complete music's timed call by name
  EXPECT_EQ(ErrorsContaining("LC_Sounds"), 0);
}

TEST_F(LevelFlowTest, NoCompleteWithoutTheGoalFlag) {
  Build(4);
  Start();
  // Is_LevelComplete was left false, so the call must neither show the panel nor raise the
  // counter.
  gm->LevelComplete_M();
  EXPECT_FALSE(Shown("LevelComplete_UI"));
  EXPECT_EQ(handler->SaveData.levelsCompleted, 4);
}

TEST_F(LevelFlowTest, AFailWithoutAMenuChoiceReportsLevelZero) {
  // Six levels are completed, but the reports use the menu choice, which is still 0 here; hence
  // "level_0" and not 6 or 7.
  Build(6);
  Start();
  StaticVariables::Is_LevelFailed = true;
  gm->LevelFail_M();
  EXPECT_TRUE(Shown("LevelFail_UI"));
  EXPECT_FALSE(Shown("Controls_UI"));
  EXPECT_FALSE(StaticVariables::Is_GameStart || StaticVariables::Is_LevelFailed);
  auto progression = Analytics("progression");
  ASSERT_EQ(progression.size(), 1u);
  EXPECT_EQ(progression[0]["status"], "Fail");
  EXPECT_EQ(progression[0]["name"], "level_0");
  auto pages = Analytics("design");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0]["name"], "level_fail_0");
  RunFor(0.3f);
  EXPECT_EQ(ErrorsContaining("LF_Sounds"), 0);
}

TEST_F(LevelFlowTest, AFailAfterTheGoalShowsNoPanelButStillReports) {
  StaticVariables::my_levelSelected = 3;
  Build();
  Start();
  // With both flags set, the completed level wins on screen and the controls stay, while the
  // report is sent all the same.
  StaticVariables::Is_LevelComplete = true;
  StaticVariables::Is_LevelFailed = true;
  gm->LevelFail_M();
  EXPECT_FALSE(Shown("LevelFail_UI"));
  EXPECT_TRUE(Shown("Controls_UI"));
  ASSERT_EQ(Analytics("design").size(), 1u);
  EXPECT_EQ(Analytics("design")[0]["name"], "level_fail_3");
}

TEST_F(LevelFlowTest, TheContinueOfferNeedsTheResumeFlagAndARunningLevel) {
  Build();
  Start();
  gm->ResumeForLife_M();
  EXPECT_FALSE(Shown("SavePoint_UI"));
  EXPECT_FALSE(StaticVariables::Is_GameStart);

  // The first call has already cleared Is_GameStart, and the offer still opens now: between the
  // two calls only the resume flag changed.
  StaticVariables::Is_ResumedAtSavePoint = true;
  gm->ResumeForLife_M();
  EXPECT_TRUE(Shown("SavePoint_UI"));
  EXPECT_FALSE(Shown("Controls_UI"));
}

TEST_F(LevelFlowTest, TheContinuePutsTheBallAboveTheLastSavePoint) {
  struct Case {
    const char* name;
    bool sp2, none;
    Vector3 want;
  };
  // The ball is put 0.3 above the chosen point: 20 + 0.3 for save point 2, 1 + 0.3 for the start.
  // With both flags false no point is chosen.
  const Case cases[] = {
      {"save point 2", true, false, {0, 20.3f, 0}},
      {"no save point active: the start", false, true, {0, 1.3f, 0}},
      {"neither: not moved", false, false, {7, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh scene, as the press changes the panels, the flags and the ball.
    Runtime::Reset();
    Build();
    GameObject* plates = GameObject::Create("Plates");
    auto* probe = plates->AddComponent<PlatesProbe>();
    Savepoints::savePointObj.Reset(Tagged("Start", "SaveBall", {0, 1, 0}));
    Savepoints::savePointObj2.Reset(Tagged("SP2", "SavePoint2", {0, 20, 0}));
    Start();
    // Only after Start, which moves the ball itself and would overwrite this position.
    ball->transform().SetPosition({7, 7, 7});
    Savepoints::savepoint2 = c.sp2;
    Savepoints::noSavePoints = c.none;
    gm->SavePoint_UI->SetActive(true);
    gm->Controls_UI->SetActive(false);
    StaticVariables::Is_GameStart = false;

    gm->ContinueBtnAtSavePoint_Pressed();
    ExpectNear(ball->transform().position(), c.want, 1e-4f);
    EXPECT_TRUE(StaticVariables::Is_GameStart);
    EXPECT_TRUE(Shown("Controls_UI"));
    EXPECT_FALSE(Shown("SavePoint_UI"));
    EXPECT_EQ(probe->resets, 1);
    // The press uses up the save point: in all three cases the flags end as "none active".
    EXPECT_FALSE(Savepoints::savepoint2);
    EXPECT_TRUE(Savepoints::noSavePoints);
    // The ball is held still at first, so that it does not roll off before the player is ready to
    // steer.
    EXPECT_TRUE(body->isKinematic());
    RunFor(1.1f);  // the ball rolls again a second later
    EXPECT_FALSE(body->isKinematic());
  }
}

TEST_F(LevelFlowTest, EffectsLayerOneCopyPerTemplateAndGlassGoesAfterThreeSeconds) {
  Build();
  Start();
  ball->transform().SetPosition({2, 3, 4});
  gm->ShowGlassEffectAtPlates();
  gm->CoinEffect();
  // One call makes four copies of a single template, as many as AtBallEffect has entries, not one
  // of each kind.
  EXPECT_EQ(Clones("Glass"), 4);
  EXPECT_EQ(Clones("Pickup"), 4);
  // Glass appears one unit below the ball: y is 3 - 1 = 2, with x and z unchanged.
  for (GameObject* o : engine::detail::AllObjects())
    if (o->name() == "Glass(Clone)") ExpectNear(o->transform().position(), {2, 2, 4}, 1e-4f);
  // Just past the three seconds: the glass is gone, while the pickup copies have no such limit.
  RunFor(3.1f);
  EXPECT_EQ(Clones("Glass"), 0);
  EXPECT_EQ(Clones("Pickup"), 4);
}

TEST_F(LevelFlowTest, PanelsAndPauseFollowTheirButtons) {
  Build();
  Start();
  gm->PauseCome();
  EXPECT_FALSE(StaticVariables::Is_GameStart);
  EXPECT_TRUE(Shown("Pause_UI"));
  EXPECT_FALSE(Shown("Controls_UI"));
  gm->PauseGo();
  EXPECT_TRUE(StaticVariables::Is_GameStart);
  EXPECT_FALSE(Shown("Pause_UI"));
  EXPECT_TRUE(Shown("Controls_UI"));
  // Shown by hand, because a hidden panel could not prove that ShowRatePopUp hides it.
  gm->LevelComplete_UI->SetActive(true);
  gm->ShowRatePopUp();
  EXPECT_FALSE(Shown("LevelComplete_UI"));
  gm->AllMayam();
  EXPECT_FALSE(Shown("Controls_UI"));
  Savepoints::savepoint1 = true;
  // Called by name, so the test also fails if the method is no longer registered for such calls.
  EXPECT_TRUE(gm->CallByName("CancelResumeForLife_M"));
  EXPECT_FALSE(Savepoints::savepoint1);
  EXPECT_TRUE(Savepoints::noSavePoints);
}

TEST_F(LevelFlowTest, TheSkyStepsWhenTheFifthLevelCompletes) {
  Build(4);
  Start();
  ASSERT_EQ(gm->PresLevel, 5);
  // Four completed levels make this the fifth, so the index steps from 0 to 1 and is kept in the
  // progress record.
  gm->SkyBoxChange();
  EXPECT_EQ(handler->SaveData.skyindex, 1);
}

TEST_F(LevelFlowTest, SaveScoreAddsTheLevelCoinsToTheMenuCoins) {
  engine::Prefs::SetInt("CoinsHave", 100);
  GameManager::LEVELCOINS = 15;
  GameManager::TOTALSCORE = 30;
  // Static and free of the scene, so no Build is needed. Only the level coins are added, 100 + 15
  // = 115; the total score is stored under its own key.
  GameManager::SaveScore();
  EXPECT_EQ(engine::Prefs::GetInt("CoinsHave"), 115);
  EXPECT_EQ(engine::Prefs::GetInt("TRUMBLEVOSKA"), 30);
  EXPECT_EQ(GameManager::TOTALSCORE, 30);
}

TEST_F(LevelFlowTest, TheMenuLoadIsHandedToTheLoadingBarOnceTheFillIsFull) {
  Build();
  GameObject::Create("Bar")->AddComponent<ProgressBar>();
  Start();
  // Half a fill must not start the load; only the full value of 1 hands an operation to the bar.
  gm->FillAmountValueToMenu(0.5f);
  ASSERT_TRUE(ProgressBar::Instance());
  EXPECT_FALSE(ProgressBar::Instance()->AsyncOperationObj);
  gm->FillAmountValueToMenu(1);
  ASSERT_TRUE(ProgressBar::Instance()->AsyncOperationObj);
  EXPECT_EQ(ProgressBar::Instance()->AsyncOperationObj->sceneName(), "Menu");
}

}  // namespace
}  // namespace statetest
