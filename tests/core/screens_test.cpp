// The in-game screens: the level strip and the new-world pop-up, the pointer's swing and offer,
// the level-complete payment and the multiplier reward, the tutorial at the first start, pause
// and resume, the switches, the ball shop, the coin text, and the single HUD.
#include <gtest/gtest.h>

#include <memory>

#include "core/audio_manager.h"
#include "core/camera_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/save_data.h"
#include "core/static_variables.h"
#include "core/ui_manager.h"
#include "core/update_coins_data.h"
#include "engine/app/application.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "services/ads/iron_source_handler.h"
#include "services/analytics/analytics_handler.h"
#include "services/analytics/game_analytics_handler.h"
#include "services/bridge/game_link.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

// The bounds belong to no band. Read in order, the samples give 2 below 36, 3 up to 70, 4 up to
// 100, 5 up to 128, then 4 up to 160, 3 up to 194 and 2 beyond, so the highest offer lies between
// 100 and 128 degrees.
TEST(Multiplier, TheBandsOfThePointerAngleAndTheirStrictBounds) {
  struct Case {
    float angle;
    int multiplier;  // 0: exactly on a bound, no update
  } cases[] = {{0, 2},   {35.9f, 2}, {36, 0},  {36.1f, 3},  {69.9f, 3}, {70, 0},
               {85, 4},  {100, 0},   {110, 5}, {127.9f, 5}, {128, 0},   {140, 4},
               {160, 0}, {170, 3},   {194, 0}, {194.1f, 2}, {230, 2},   {359.9f, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(uiManager::MultiplierForAngle(c.angle), c.multiplier) << c.angle;
  }
}

using engine::GameObject;
using engine::Runtime;
using engine::Text;

namespace {

// The fixed step of the simulated clock. Delays and angles below are reached in whole steps of
// this length, so their tolerances depend on it.
constexpr float kFrame = 1.0f / 60.0f;

// Rounds to the nearest whole frame: 0.9 s gives 54 frames. Without the added half, a quotient
// just under 54 would be cut to 53 and the run would end a frame early.
void RunFor(float seconds) {
  Runtime::Get().Run(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
}

// Matches a subset: an event counts when its name is the same and the listed fields are equal,
// whatever else it carries. Empty fields therefore match any event of that name, which the haptic
// checks rely on.
bool HasEvent(const testsupport::Capture& c, const std::string& ev, const nlohmann::json& fields) {
  for (const auto& [name, f] : c.AllEvents()) {
    if (name != ev) continue;
    bool all = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      // The contains test must come first, because operator[] on a const json object needs the key
      // to exist.
      all = all && f.contains(it.key()) && f[it.key()] == it.value();
    }
    if (all) return true;
  }
  return false;
}

// A game scene built in code: progress handler, click sound, level manager, ball, camera and a
// HUD whose every field names an object of its own.
class Screens : public ::testing::Test {
 protected:
  // Clears the static state that outlives a test, then points the persistent folder at this
  // fixture's own temporary one. That comes before the progress handler is created, so each test
  // begins as a first start with no stored record.
  void SetUp() override {
    StaticVariables::ResetStatics();
    GameManager::ResetStatics();
    PlayerController::ResetStatics();
    uiManager::ResetStatics();
    Runtime::Reset();
    engine::AppSettings settings;
    settings.persistentDataPath = dir.path() + "/";
    engine::Application::Configure(settings);
    // The names must be the ones the HUD's switches write, as the switch tests read the values
    // back by the same names.
    bgm.ExposeParameter("BGMvol");
    sfx.ExposeParameter("SFXvol");

    GameObject::Create("Progress")->AddComponent<SaveDataHandler>();
    GameObject* click = GameObject::Create("Audio");
    click->AddComponent<AudioManager>()->ButtonClickSound =
        click->AddComponent<engine::AudioSource>();

    GameObject* levelManager = GameObject::Create("GameManager");
    levelManager->SetTag("GameManager");
    gm = levelManager->AddComponent<GameManager>();
    gm->set_enabled(false);  // its level start is not under test here
    // The price of each ball by its index: ball 1 costs 100 and ball 3 costs 300. The ten entries
    // match the ten balls of a filled-up record.
    gm->Amounts = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
    gm->LevelComplete_UI = Object("LevelComplete_UI");
    // The reward test addresses these children by index, so their number and order matter.
    for (int i = 0; i < 4; ++i) Child(gm->LevelComplete_UI.get(), "Panel" + std::to_string(i));

    GameObject* ballObject = GameObject::Create("Ball");
    ballObject->SetTag("Player");
    ball = ballObject->AddComponent<PlayerController>();
    // Disabled, the component still holds the flags that the HUD sets on it, such as gameStart,
    // rotatwe and checkpointused; those flags are what the tests look at.
    ball->set_enabled(false);
    camera = GameObject::Create("Camera")->AddComponent<CameraController>();
    camera->set_enabled(false);
    CameraController::Instance = camera;
  }

  // The objects go first, while the sprite and the mixers the HUD points to still exist: fixture
  // members are destroyed only after TearDown. The default settings then keep later tests away
  // from this test's folder.
  void TearDown() override {
    Runtime::Reset();
    engine::Application::Configure({});
  }

  GameObject* Object(const std::string& name) { return GameObject::Create(name); }
  GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent->transform());
    return g;
  }
  Text* TextObject(const std::string& name) { return Object(name)->AddComponent<Text>(); }

  // Creates the HUD (its Start runs on the first frame).
  uiManager* MakeHud() {
    // The references are filled before EndBatch, and so before the frame on which Start runs. A
    // new GameObject field that a test looks at belongs in this table, because Shown dereferences
    // it.
    Runtime::Get().BeginBatch();
    GameObject* hud = Object("HUD");
    uiManager* ui = hud->AddComponent<uiManager>();
    for (auto [field, name] :
         std::initializer_list<std::pair<engine::Ref<GameObject>*, const char*>>{
             {&ui->BackgroundTint, "BackgroundTint"},
             {&ui->Mainmenu, "Mainmenu"},
             {&ui->BallMenu, "BallMenu"},
             {&ui->Settingsscreen, "Settingsscreen"},
             {&ui->IngameUI, "IngameUI"},
             {&ui->Pause, "Pause"},
             {&ui->newWorld_P, "newWorld_P"},
             {&ui->tutorial_S, "tutorial_S"},
             {&ui->Nothanks, "Nothanks"},
             {&ui->CoinsUI, "CoinsUI"},
             {&ui->AdSpinner, "AdSpinner"},
             {&ui->effect1, "effect1"},
             {&ui->effect2, "effect2"},
             {&ui->nosound, "nosound"},
             {&ui->nomusic, "nomusic"},
             {&ui->nohaptic, "nohaptic"},
             {&ui->nosound_P, "nosound_P"},
             {&ui->nomusic_P, "nomusic_P"},
             {&ui->nohaptic_P, "nohaptic_P"},
             {&ui->chosenball, "chosenball"},
             {&ui->Selectedball, "Selectedball"},
             {&ui->Amount, "Amount"},
             {&ui->leftarrow, "leftarrow"},
             {&ui->rightarrow, "rightarrow"}}) {
      *field = Object(name);
    }
    ui->totalcoinsbar = Object("totalcoinsbar");
    // The HUD is handed just the bar; the text lies in a child of it. The fixture keeps its own
    // pointer so that a test can read the total.
    totalText = Child(ui->totalcoinsbar.get(), "TotalText")->AddComponent<Text>();
    ui->CoinsCollected = TextObject("CoinsCollected");
    ui->LevelNumberIngame = TextObject("LevelNumberIngame");
    ui->LevelNumberComplete = TextObject("LevelNumberComplete");
    ui->LevelNumberMM = TextObject("LevelNumberMM");
    ui->textCoinCollected = TextObject("textCoinCollected");
    ui->AdretryText = TextObject("AdretryText");
    ui->textCostBall = TextObject("textCostBall");
    for (int i = 0; i < 5; ++i) {
      GameObject* mark = Object("Round" + std::to_string(i));
      // The image sits on a child of the mark, where the strip test finds it with
      // GetComponentInChildren. Mark and number are pushed in the same turn, so index i means the
      // same mark in both lists.
      Child(mark, "Image")->AddComponent<engine::Image>();
      ui->LevelRounds.push_back(mark);
      ui->leveltext.push_back(Child(mark, "Number")->AddComponent<Text>());
    }
    ui->imageblue = &blue;
    ui->bgmMixer = &bgm;
    ui->sfxMixer = &sfx;
    Runtime::Get().EndBatch();
    return ui;
  }

  // A reference into the live handler's record, valid until the runtime is reset. Writing
  // TotalCoinsCollected through it changes the record alone, while
  // StaticVariables::SetTotalCoinsCollected also refreshes the coin texts.
  SaveData& Record() { return Singleton<SaveDataHandler>::Instance->SaveData; }
  float PointerZ(uiManager* ui) { return ui->AdSpinner->transform().localEulerAngles().z; }
  // Reads the object's own flag, not its parents', so an object under a hidden parent still counts
  // as shown.
  bool Shown(const engine::Ref<GameObject>& g) { return g->activeSelf(); }

  testsupport::TempDir dir;
  engine::Sprite blue{"blue"};
  engine::AudioMixer bgm{"BGM"}, sfx{"SFX"};
  // These pointers own nothing: the objects belong to the runtime and are gone after its reset.
  GameManager* gm = nullptr;
  PlayerController* ball = nullptr;
  CameraController* camera = nullptr;
  Text* totalText = nullptr;
};

// In the cases below, first is levelsCompleted / 5 * 5 + 1 and blueMark is levelsCompleted % 5.
// After 12 levels the strip reads 11 to 15 and mark 2, number 13, is the level to play.
struct StripCase {
  int levelsCompleted;
  int first;     // the strip reads first .. first + 4
  int blueMark;  // the mark whose image takes the sprite
  bool popup;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StripCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const StripCase& c, std::ostream* os) {
  *os << "after " << c.levelsCompleted << " levels: marks " << c.first << ".." << c.first + 4;
}

class LevelStrip : public Screens, public ::testing::WithParamInterface<StripCase> {};

TEST_P(LevelStrip, NumbersTheFiveMarksOfThisBlockOfFiveAndMarksThePlayedLevel) {
  const StripCase c = GetParam();
  // Set before the HUD exists, so that its Start already sees this progress.
  Record().levelsCompleted = c.levelsCompleted;
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  ui->MainMenu();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ui->leveltext[i]->text(), std::to_string(c.first + i));
    auto* image = ui->LevelRounds[i]->GetComponentInChildren<engine::Image>();
    // Comparing the two conditions checks both directions: the played mark has the sprite and the
    // other four do not.
    EXPECT_EQ(image->sprite() == &blue, i == c.blueMark) << i;
  }
  EXPECT_EQ(ui->popup, c.popup);
  EXPECT_EQ(ui->LevelNumberMM->text(), "Level " + std::to_string(c.levelsCompleted + 1));
  EXPECT_TRUE(Shown(ui->Mainmenu));
  EXPECT_FALSE(Shown(ui->IngameUI));
  EXPECT_TRUE(camera->gamestart);
}

// The pop-up is expected after 4, 9 and 19 levels, when the level to play is the last of its
// block. After 24 levels the last mark is blue too, but no pop-up is expected.
INSTANTIATE_TEST_SUITE_P(Levels, LevelStrip,
                         ::testing::Values(StripCase{0, 1, 0, false}, StripCase{4, 1, 4, true},
                                           StripCase{9, 6, 4, true}, StripCase{12, 11, 2, false},
                                           StripCase{19, 16, 4, true},
                                           StripCase{24, 21, 4, false}),
                         [](const auto& info) {
                           // Test names must be unique and free of spaces and punctuation; the
                           // level count differs in each case.
                           return "AfterLevel" + std::to_string(info.param.levelsCompleted);
                         });

// The swing covers 230 degrees in 2 s, or 115 degrees a second, and then runs back. At 0.9 s it
// stands at 103.5; at 2.2 s it has come back to 460 - 253 = 207; at 3.9 s it is at 11.5, and at
// 4.5 s it is rising again at 57.5.
TEST_F(Screens, ThePointerSwingsZeroTo230AndBackAndOffersTheMultipliedPayment) {
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  GameManager::LEVELCOINS = 7;
  // The z angle starts outside the swing, so a pointer that went on from its old angle instead of
  // starting at zero would miss the first sample.
  ui->AdSpinner->transform().SetLocalEulerAngles({10, 20, 300});
  ui->LevelComplete();
  // Seven coins at 20 each. The offers below are this 140 times the band's multiplier: 5 at 103.5
  // degrees gives 700, 3 at 172.5 gives 420, and 2 at 207 gives 280.
  EXPECT_EQ(ui->CoinsAtLC, 140);
  struct Sample {
    float at, angle;
    int offer;
  } samples[] = {{0.9f, 103.5f, 700},
                 {1.5f, 172.5f, 420},
                 {2.2f, 207, 280},
                 {3.9f, 11.5f, 280},
                 {4.5f, 57.5f, 420}};
  float now = 0;
  for (const Sample& s : samples) {
    // Sample times count from LevelComplete, so each step runs just the difference: from 0.9 to
    // 1.5 s is 36 frames.
    RunFor(s.at - now);
    now = s.at;
    // One frame moves the pointer by about 1.9 degrees, so this tolerance absorbs rounding but not
    // a swing that is a frame off.
    EXPECT_NEAR(PointerZ(ui), s.angle, 0.6f) << s.at;
    EXPECT_EQ(ui->coinsAtAD, s.offer) << s.at;
    EXPECT_EQ(ui->AdretryText->text(), std::to_string(s.offer)) << s.at;
  }
  EXPECT_NEAR(ui->AdSpinner->transform().localEulerAngles().x, 10, 1e-3);  // x and y kept

  // Claimed: the pointer stops where it is.
  ui->ButtonClick();
  const float stopped = PointerZ(ui);
  // A pointer still swinging would have moved far from its place in these 30 frames.
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(PointerZ(ui), stopped);
}

// The payment comes in two parts. LevelComplete adds 7 * 20 = 140 at once, taking 1000 to 1140;
// the reward then adds just the difference to the multiplied amount, 700 - 140 = 560, which makes
// 1700.
TEST_F(Screens, LevelCompletePaysTwentyPerCoinAndTheRewardMakesItTheMultipliedAmount) {
  Record().TotalCoinsCollected = 1000;
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  ui->PresentLevel = 3;
  GameManager::LEVELCOINS = 7;
  testsupport::Capture capture;
  ui->LevelComplete();
  EXPECT_EQ(StaticVariables::TotalCoinsCollected(), 1140);
  EXPECT_EQ(ui->CoinsCollected->text(), "140");
  EXPECT_EQ(ui->LevelNumberComplete->text(), "Level 3");
  EXPECT_TRUE(Shown(ui->BackgroundTint));
  EXPECT_TRUE(Shown(ui->totalcoinsbar));

  // Stops the swing first; otherwise the next frame would move the pointer away from the angle set
  // by hand.
  ui->ButtonClick();
  ui->AdSpinner->transform().SetLocalEulerAngles({0, 0, 110});
  // The offer is worked out during the frame from the pointer's angle: 110 degrees lies in the
  // band of 5, so 140 becomes 700.
  Runtime::Get().Tick(kFrame);
  EXPECT_EQ(ui->coinsAtAD, 700);
  ui->RewardMultiplierCoins();
  EXPECT_EQ(StaticVariables::TotalCoinsCollected(), 1700);  // 700 in all for the level
  EXPECT_EQ(totalText->text(), "1700");
  engine::Transform& panel = gm->LevelComplete_UI->transform();
  EXPECT_TRUE(panel.GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(panel.GetChild(1)->gameObject().activeSelf());
  EXPECT_TRUE(panel.GetChild(2)->gameObject().activeSelf());
  EXPECT_FALSE(panel.GetChild(3)->gameObject().activeSelf());
  // GoogleTest evaluates the streamed message only on failure, so the first element is not read
  // from an empty list.
  EXPECT_TRUE(capture.Errors().empty()) << capture.Errors()[0];
}

TEST_F(Screens, WithoutThePopupTheDeclineButtonComesAfterOnePointTwoSecondsElseThePopupShows) {
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  // Both are hidden by hand because new objects start active; a check for shown would otherwise
  // prove nothing.
  ui->Nothanks->SetActive(false);
  ui->newWorld_P->SetActive(false);
  ui->LevelComplete();
  // The two runs end at 1.1 s and 1.3 s, one on each side of the delay.
  RunFor(1.1f);
  EXPECT_FALSE(Shown(ui->Nothanks));
  RunFor(0.2f);
  EXPECT_TRUE(Shown(ui->Nothanks));
  EXPECT_FALSE(Shown(ui->newWorld_P));

  // The flag is used up by the call. The decline button is still visible from the first half, so
  // this call also has to hide it.
  ui->popup = true;
  ui->LevelComplete();
  EXPECT_TRUE(Shown(ui->newWorld_P));
  EXPECT_TRUE(Shown(ui->effect1));
  EXPECT_FALSE(Shown(ui->Nothanks));
  EXPECT_FALSE(ui->popup);
  // Longer than the delay, which shows that no late decline button was scheduled beside the
  // pop-up.
  RunFor(1.5f);
  EXPECT_FALSE(Shown(ui->Nothanks));
}

TEST_F(Screens, LevelCompletePaysWhatThePreviousLevelLeftInTheLevelCoins) {
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  const int before = StaticVariables::TotalCoinsCollected();
  ui->LevelComplete();  // no coin counted yet: LEVELCOINS still holds 0 after a fresh start
  EXPECT_EQ(StaticVariables::TotalCoinsCollected(), before);
  // The level coins are 0 at this point, so the result is 200 whether AdCoins sets the value or
  // adds to it.
  ui->AdCoins();
  EXPECT_EQ(GameManager::LEVELCOINS, 200);
}

TEST_F(Screens, TheFirstPlayShowsTheTutorialAndTheNextStartsInput) {
  GameObject* hub = Object("Hub");
  PluginManager* plugin = hub->AddComponent<PluginManager>();
  // The interstitial list names a single network, whose handler is added to the same object next,
  // so GameStart has somewhere to send its ad request.
  hub->AddComponent<ServerDataHandler>()->BaseData.InterstitialAds = {ADS::IRONSOURCE};
  hub->AddComponent<IronSourceHandler>();
  hub->AddComponent<GameAnalytics_Handler_Pelmora>();
  hub->AddComponent<AnalyticsHandler_Pelmora>();
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  // The rest of the test depends on a record whose tutorial has not been seen, which the empty
  // folder of a first start provides.
  ASSERT_FALSE(Record().tutorialcheck);
  testsupport::Capture capture;
  // Set to false so that the true found afterwards must come from GameStart.
  ui->isNewLevel = false;
  ui->GameStart();
  EXPECT_TRUE(Shown(ui->tutorial_S));
  EXPECT_FALSE(Shown(ui->IngameUI));
  EXPECT_TRUE(Shown(ui->BackgroundTint));
  EXPECT_FALSE(Shown(ui->totalcoinsbar));
  EXPECT_FALSE(ball->gameStart);
  // The tutorial counts as seen as soon as it is shown, not when it is finished. That is why the
  // second GameStart takes the other way and starts input.
  EXPECT_TRUE(Record().tutorialcheck);
  EXPECT_TRUE(ui->isNewLevel);
  EXPECT_EQ(ui->LevelNumberIngame->text(), "Level 1");
  EXPECT_EQ(plugin->LoadedAd, ADS::LOADING) << "an interstitial asked for";
  EXPECT_TRUE(HasEvent(capture, "analytics", {{"status", "Start"}, {"name", "level_1"}}));
  EXPECT_TRUE(HasEvent(capture, "analytics", {{"kind", "design"}, {"name", "level_start_1"}}));

  ui->GameStart();  // from the tutorial screen
  EXPECT_FALSE(Shown(ui->tutorial_S));
  EXPECT_TRUE(Shown(ui->IngameUI));
  EXPECT_FALSE(Shown(ui->BackgroundTint));
  EXPECT_TRUE(ball->gameStart);
}

TEST_F(Screens, PauseStopsTimeAndResumeStartsPlayAgain) {
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  // Marks the tutorial as seen, so that it does not come up in place of play.
  Record().tutorialcheck = true;
  ui->PauseMenu();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(Shown(ui->Pause));
  EXPECT_TRUE(Shown(ui->BackgroundTint));
  ui->Resume();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(Shown(ui->Pause));
  EXPECT_FALSE(Shown(ui->BackgroundTint));
  EXPECT_TRUE(Shown(ui->IngameUI));
  EXPECT_TRUE(ball->gameStart);
}

TEST_F(Screens, OnContinueCheckpointMarksTheContinueUsedAndStartsPlay) {
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  Record().tutorialcheck = true;
  // SetUp leaves this screen unset, so a test that continues from a checkpoint has to provide it.
  gm->SavePoint_UI = Object("SavePoint_UI");
  ui->OnContinueCheckpoint();
  EXPECT_TRUE(ball->checkpointused);
  EXPECT_TRUE(ball->gameStart);
  EXPECT_FALSE(Shown(gm->SavePoint_UI));
}

// The same link is used before and after the HUD's end. With a HUD the hook acts on the ball;
// without one each hook logs a single error, hence two for the two calls.
TEST_F(Screens, TheServicesRewardHooksReachTheRunningHudAndOnlyLogOnceItIsGone) {
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  Record().tutorialcheck = true;
  gm->SavePoint_UI = Object("SavePoint_UI");
  const GameLink& link = GameLink::Get();
  GameLink::Run(link.OnContinueCheckpoint, "OnContinueCheckpoint");
  EXPECT_TRUE(ball->checkpointused);

  engine::Destroy(&ui->gameObject());
  // Destroy takes effect with the frame, so a tick is needed before the HUD is really gone.
  Runtime::Get().Tick(kFrame);
  testsupport::Capture capture;
  GameLink::Run(link.OnContinueCheckpoint, "OnContinueCheckpoint");
  GameLink::Run(link.RewardMultiplierCoins, "RewardMultiplierCoins");
  EXPECT_EQ(capture.ErrorsContaining("no in-game screens"), 2);
}

// ---- switches ----

struct SwitchCase {
  const char* name;
  // Member pointers let one test body drive the three switches: the method to call, the flag it
  // flips in the record, and the two marks that are visible while the switch is off.
  void (uiManager::*toggle)();
  bool SaveData::*state;
  engine::Ref<GameObject> uiManager::*mark;
  engine::Ref<GameObject> uiManager::*markP;
  const char* parameter;  // nullptr: haptics
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name << " switch"; }

class Switches : public Screens, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, OffSetsTheMarksAndMinus80AndTheFrameRefreshKeepsItOnTurnsItBack) {
  const SwitchCase c = GetParam();
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  ASSERT_TRUE(Record().*c.state);  // on after a first start
  // The null check comes before the string is built, since a std::string cannot be made from a
  // null pointer. Haptics fall through to the sound mixer, which is then left unread.
  engine::AudioMixer* mixer = c.parameter && std::string(c.parameter) == "BGMvol" ? &bgm : &sfx;
  // Starts at neither -80 nor 0, so a read that left it untouched could not pass for a result.
  float value = 1;
  testsupport::Capture capture;

  (ui->*c.toggle)();
  EXPECT_FALSE(Record().*c.state);
  EXPECT_TRUE(Shown(ui->*c.mark));
  EXPECT_TRUE(Shown(ui->*c.markP));
  if (c.parameter) {
    ASSERT_TRUE(mixer->GetFloat(c.parameter, value));
    EXPECT_EQ(value, -80);
  }
  // The HUD refreshes the marks and volumes in its frames; a few of them must not undo what the
  // switch has just set.
  Runtime::Get().Run(3, kFrame);
  EXPECT_TRUE(Shown(ui->*c.mark));
  if (c.parameter) {
    mixer->GetFloat(c.parameter, value);
    EXPECT_EQ(value, -80);
  }
  EXPECT_FALSE(HasEvent(capture, "haptic", {}));

  (ui->*c.toggle)();
  EXPECT_TRUE(Record().*c.state);
  EXPECT_FALSE(Shown(ui->*c.mark));
  EXPECT_FALSE(Shown(ui->*c.markP));
  if (c.parameter) {
    mixer->GetFloat(c.parameter, value);
    EXPECT_EQ(value, 0);
  } else {
    EXPECT_TRUE(HasEvent(capture, "haptic", {}));  // one pulse when switched on
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Switches,
    ::testing::Values(SwitchCase{"music", &uiManager::bgmControl, &SaveData::bgmstate,
                                 &uiManager::nomusic, &uiManager::nomusic_P, "BGMvol"},
                      SwitchCase{"sound", &uiManager::sfxControl, &SaveData::sfxstate,
                                 &uiManager::nosound, &uiManager::nosound_P, "SFXvol"},
                      SwitchCase{"haptics", &uiManager::HapticControl, &SaveData::hapticState,
                                 &uiManager::nohaptic, &uiManager::nohaptic_P, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- ball shop ----

TEST_F(Screens, ShopStateShowsChosenOwnedOrPriceAndSkipsAnIndexOutOfRange) {
  // Set before the HUD is made: balls 0 and 2 are owned, and ball 2 is the one in use.
  Record().ballsUnlocked = engine::List<int>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  Record().ballindex = 2;
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  // One of the three displays is expected per ball. Ball 2 is both owned and chosen, and chosen
  // wins.
  struct Case {
    int index;
    bool chosen, owned, price;
  } cases[] = {{2, true, false, false}, {0, false, true, false}, {1, false, false, true}};
  for (const Case& c : cases) {
    ui->UpdateBallData(c.index);
    EXPECT_EQ(Shown(ui->chosenball), c.chosen) << c.index;
    EXPECT_EQ(Shown(ui->Selectedball), c.owned) << c.index;
    EXPECT_EQ(Shown(ui->Amount), c.price) << c.index;
  }
  // The last case left ball 1 on display, whose entry in Amounts is 100.
  EXPECT_EQ(ui->textCostBall->text(), "100");

  testsupport::Capture capture;
  // The list has ten entries, so 12 lies outside it: the three displays are hidden and one error
  // is logged.
  ui->UpdateBallData(12);
  EXPECT_FALSE(Shown(ui->chosenball) || Shown(ui->Selectedball) || Shown(ui->Amount));
  EXPECT_EQ(capture.Errors().size(), 1u);
}

TEST_F(Screens, BallBuyNeedsThePriceAndBuysWithExactlyIt) {
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  // Ball 3 costs 300, so 299 is one coin short and must change neither coins, ownership nor
  // choice.
  gm->ballcount = 3;
  StaticVariables::SetTotalCoinsCollected(299);
  ui->BallBuy();
  EXPECT_EQ(StaticVariables::TotalCoinsCollected(), 299);
  EXPECT_EQ((*Record().ballsUnlocked)[3], 0);
  EXPECT_EQ(Record().ballindex, 0);

  StaticVariables::SetTotalCoinsCollected(300);
  // Having exactly the price is enough. The purchase takes the coins down to 0, marks the ball as
  // owned and makes it the chosen one in the same step.
  ui->BallBuy();
  EXPECT_EQ(StaticVariables::TotalCoinsCollected(), 0);
  EXPECT_EQ((*Record().ballsUnlocked)[3], 1);
  EXPECT_EQ(Record().ballindex, 3);
  EXPECT_TRUE(Shown(ui->chosenball));
}

TEST_F(Screens, ShopArrowsHideAtTheEndsAndTheShopSpinsTheBallAndMovesTheCamera) {
  uiManager* ui = MakeHud();
  Runtime::Get().Tick(kFrame);
  ui->BallShop();
  EXPECT_TRUE(Shown(ui->BallMenu));
  EXPECT_FALSE(Shown(ui->Mainmenu));
  EXPECT_TRUE(ball->rotatwe);
  EXPECT_FALSE(camera->gamestart);
  struct Case {
    int ballcount;
    bool left, right;
  } cases[] = {{0, false, true}, {4, true, true}, {9, true, false}};
  for (const Case& c : cases) {
    gm->ballcount = c.ballcount;
    // The arrows follow ballcount in the HUD's frame, so the new index shows only after a tick.
    // With ten balls, 0 hides the left arrow and 9 the right one.
    Runtime::Get().Tick(kFrame);
    EXPECT_EQ(Shown(ui->leftarrow), c.left) << c.ballcount;
    EXPECT_EQ(Shown(ui->rightarrow), c.right) << c.ballcount;
  }
  gm->ballcount = 0;
  // Ball 1 is made owned first, so that stepping right shows it as selectable and Ballselect can
  // take it without a purchase.
  Record().ballsUnlocked->Set(1, 1);
  ui->BallSelectRight();
  EXPECT_EQ(gm->ballcount, 1);
  EXPECT_TRUE(Shown(ui->Selectedball));
  ui->Ballselect();
  EXPECT_EQ(Record().ballindex, 1);
  EXPECT_TRUE(Shown(ui->Mainmenu));
  EXPECT_FALSE(Shown(ui->BallMenu));
  EXPECT_FALSE(ball->rotatwe);
  EXPECT_TRUE(camera->gamestart);
}

// ---- coin text and the single HUD ----

TEST_F(Screens, CoinTextRefreshesOnEveryWriteWhileEnabled) {
  Record().TotalCoinsCollected = 40;
  GameObject* label = Object("Coins");
  Text* text = label->AddComponent<Text>();
  // Adding the component to an active object registers the text and fills it at once; no frame has
  // run before the check.
  label->AddComponent<UpdateCoinsData>();
  EXPECT_EQ(text->text(), "40");
  text->SetText("stale");
  StaticVariables::SetTotalCoinsCollected(40);  // the same value still refreshes
  EXPECT_EQ(text->text(), "40");
  // While hidden the text misses the write of 55; it catches up by reading the current total when
  // it is shown again.
  label->SetActive(false);
  StaticVariables::SetTotalCoinsCollected(55);
  EXPECT_EQ(text->text(), "40");
  label->SetActive(true);
  EXPECT_EQ(text->text(), "55");
  // Still one entry after hiding and showing, so the text has not been registered twice.
  EXPECT_EQ(StaticVariables::UpdateTextData.size(), 1u);
  engine::DestroyImmediate(label);  // a destroyed text is no longer refreshed
  EXPECT_EQ(StaticVariables::UpdateTextData.size(), 0u);
  // No expectation follows: the write just has to get through with the list empty and the text
  // destroyed.
  StaticVariables::SetTotalCoinsCollected(60);
}

TEST_F(Screens, ASecondHudDestroysItselfAndTheFirstStays) {
  uiManager* first = MakeHud();
  GameObject* second = Object("HUD2");
  second->AddComponent<uiManager>();
  // The second HUD gives way during this frame, so the lookup by name finds nothing afterwards and
  // the static instance still names the first.
  Runtime::Get().Tick(kFrame);
  EXPECT_EQ(uiManager::instance.get(), first);
  EXPECT_EQ(GameObject::Find("HUD2"), nullptr);
}

}  // namespace
