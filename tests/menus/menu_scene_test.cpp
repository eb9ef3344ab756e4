// The shipped menu and game scenes where a scenario's probes cannot look: the star displays and
// locks (an image's switch, a button's interactable flag), captions, prices, the sound switch's
// volume, the loading bar's caption, the three home buttons alike, and the fail page's caption.
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "menus/ball_selection_manager.h"
#include "menus/button_click_events.h"
#include "menus/level_selection_manager.h"
#include "menus/menu_manager.h"
#include "tests/menus/menu_scene_fixture.h"
#include "tests/support/capture.h"

namespace {

using engine::GameObject;
namespace Prefs = engine::Prefs;

TEST_F(MenuScene, StarDisplaysShowTheStoredDigitsAndLevelsBeyondTheStringShowNone) {
  // Character n - 1 belongs to level n. The digits cover a plain 2, a 3, a 1, zeros and an
  // out-of-range 9; the string ends at level 10.
  Prefs::SetString("0000000000", "2310000009");
  Prefs::SetInt("Levels", 15);
  testsupport::Capture capture;
  LoadMenu();
  EXPECT_EQ(StarsOn(1), 2);
  EXPECT_EQ(StarsOn(2), 3);
  EXPECT_EQ(StarsOn(3), 2);  // one star looks like two
  EXPECT_EQ(StarsOn(4), 0);
  EXPECT_EQ(StarsOn(10), 2);  // a digit above 3
  EXPECT_EQ(StarsOn(11), 0);  // no digit for levels 11 to 15
  EXPECT_EQ(StarsOn(15), 0);
  EXPECT_TRUE(StaticVariables::Is_UnlockedLevels);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
}

TEST_F(MenuScene, OpenLevelsReactAndShowTheirNumberClosedOnesAreLocked) {
  Prefs::SetInt("Levels", 3);
  testsupport::Capture capture;
  LoadMenu();
  // 1 and 3 are the ends of the open range and 4 and 15 the ends of the closed one, so an
  // off-by-one in the lock check shows up here.
  for (int n : {1, 3}) {
    EXPECT_TRUE(Interactable("Level" + std::to_string(n))) << n;
    EXPECT_FALSE(Part(n, "Lock")->activeSelf()) << n;
    EXPECT_TRUE(Part(n, "BlackStarsBg")->activeSelf()) << n;
  }
  for (int n : {4, 15}) {
    EXPECT_FALSE(Interactable("Level" + std::to_string(n))) << n;
    EXPECT_TRUE(Part(n, "Lock")->activeSelf()) << n;
    EXPECT_FALSE(Part(n, "BlackStarsBg")->activeSelf()) << n;
  }
  EXPECT_EQ(Part(12, "Levelnumber")->GetComponent<engine::Text>()->text(), "12");
  EXPECT_FALSE(StaticVariables::Is_UnlockedLevels);

  // Raising the count and checking again opens the level; the count read at start stays.
  Prefs::SetInt("Levels", 4);
  LevelSelectionManager::Instance->CheckLocksLevels();
  EXPECT_TRUE(Interactable("Level4"));
  EXPECT_EQ(LevelSelectionManager::UnlockedLvlNumbr, 3);
}

TEST_F(MenuScene, BallScreenCaptionsPricesAndTheShortUnlockString) {
  Prefs::SetString("TotalUnlocked_BallsB", "1");  // cut short: padded, ball 1 owned
  Prefs::SetInt("VideoForUpgrade2", 0);           // a counter at 0 leaves its caption alone
  testsupport::Capture capture;
  LoadMenu();
  BallSelectionManager& balls = *BallSelectionManager::Instance;
  EXPECT_EQ(balls.TempBall, "10000000000");
  EXPECT_EQ(TextOf("Video3Text"), "Watch 3 Videos \n to Unlock Ball");
  EXPECT_EQ(TextOf("Video5Text"), "");
  EXPECT_EQ(TextOf("Video10Text"), "Watch 10 Videos \n to Unlock Ball");
  balls.NextBall();
  balls.NextBall();
  EXPECT_EQ(TextOf("BuyPrice"), " 1000");
  EXPECT_EQ(TextOf("BallNameText"), "Velventine");
  bool warned = false;
  for (auto& [level, text] : capture.Logs())
    warned = warned || (level == engine::LogLevel::Warning && text.find("short") != std::string::npos);
  EXPECT_TRUE(warned);
}

TEST_F(MenuScene, AVideoCreditForABallWithoutACounterDoesNothing) {
  LoadMenu();
  BallSelectionManager& balls = *BallSelectionManager::Instance;
  balls.NextBall();
  for (int i = 0; i < 5; ++i) balls.NextBall();  // ball 7
  EXPECT_EQ(balls.WatchSuccess(), "");
  // Sets the selection directly to ball 9, then credits a video through the other entry point.
  // Neither call may mark a ball as owned or lower a counter.
  BallSelectionManager::currentSelectedBall = 9;
  balls.VideoWatchedSuccessfully();
  EXPECT_EQ(Prefs::GetString("TotalUnlocked_BallsB"), "10000000000");
  // The counters' starting values. A credit that landed on the wrong ball would show as one of
  // these being changed.
  const int untouched[] = {3, 5, 7, 10};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Prefs::GetInt(BallSelectionManager::videosKey[i]), untouched[i]) << i;
}


// The video button that the screen shows for ball n (2 to 5) asks for ball n's video.
TEST_F(MenuScene, EachBallsVideoButtonAsksForThatBall) {
  LoadMenu();
  BallSelectionManager& balls = *BallSelectionManager::Instance;
  const std::pair<GameObject*, int> buttons[] = {{balls.Btn_3Video.get(), 2},
                                                 {balls.Btn_5Video.get(), 3},
                                                 {balls.Btn_7Video.get(), 4},
                                                 {balls.Btn_10Video.get(), 5}};
  testsupport::Capture capture;  // no start-up hub here: the video itself is not shown
  for (const auto& [button, ball] : buttons) {
    button->SetActive(true);
    EXPECT_TRUE(button->GetComponent<engine::Button>()->Click()) << button->name();
    EXPECT_EQ(BallSelectionManager::currentSelectedBall, ball) << button->name();
  }
}

TEST_F(MenuScene, SoundSwitchTurnsTheSoundOffFirstThenOnAgain) {
  Prefs::SetString("Sound", "Off");
  LoadMenu();
  EXPECT_EQ(Prefs::GetString("Sound"), "On");  // every start, whatever was chosen
  // Neither 0 nor 1, so the volumes checked below can only come from the switch and not from a
  // value left by the load.
  engine::AudioListener::SetVolume(0.5f);
  auto* image = Named("SoundSwitch")->GetComponent<engine::Image>();

  MenuManager::Instance->SwitchSound();
  EXPECT_EQ(Prefs::GetString("Sound"), "Off");
  EXPECT_EQ(engine::AudioListener::volume(), 0);
  EXPECT_EQ(image->sprite(), MenuManager::Instance->OnOff_Btns[1].get());

  MenuManager::Instance->SwitchSound();
  EXPECT_EQ(Prefs::GetString("Sound"), "On");
  EXPECT_EQ(engine::AudioListener::volume(), 1);
  EXPECT_EQ(image->sprite(), MenuManager::Instance->OnOff_Btns[0].get());
}

TEST_F(MenuScene, ARequestFromTheGameOpensOnLevelSelectionOnce) {
  StaticVariables::Is_ShowLevels = true;
  // 1.5 s gives the page change time to finish, so the positions below are resting places and not
  // points along the way.
  LoadMenu(1.5f);
  EXPECT_FALSE(StaticVariables::Is_ShowLevels);
  EXPECT_TRUE(MenuManager::Is_LevelSelPage);
  EXPECT_FALSE(MenuManager::Is_MenuPage);
  // The title at 830 and the play button at -800 show that the pages really moved, beyond the
  // flags being set.
  EXPECT_NEAR(Named("LevelsTitle")->transform().localPosition().y, 830, 1e-3);
  EXPECT_NEAR(Named("PlayButton")->transform().localPosition().y, -800, 1e-3);
}

TEST_F(MenuScene, TheLoadingPageShowsTheLoadsProgressThenTheGameSceneReplacesTheMenu) {
  LoadMenu();
  // The level has to be picked before the ball page is confirmed, since that confirmation starts
  // the load.
  LevelSelectionManager::Instance->GotoCarSelection(1);
  BallSelectionManager::Instance->NextButtonPressedAtBallSelect();
  std::vector<std::string> captions;
  // Steps one frame at a time so that no caption is missed. The 180 frame cap ends the loop if the
  // scene never changes.
  for (int frame = 0; frame < 180 && engine::SceneManager::GetActiveScene().name == "Menu"; ++frame) {
    engine::Runtime::Get().Run(1);
    for (GameObject* g : engine::Runtime::Get().LiveObjects()) {
      if (g->name() != "LoadingStatus" || !g->activeInHierarchy()) continue;
      const std::string& t = g->GetComponent<engine::Text>()->text();
      // Keeps a caption only when it differs from the last one, so the many frames showing 34% add
      // a single entry.
      if (captions.empty() || captions.back() != t) captions.push_back(t);
    }
  }
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "BallGame_Iron");
  // The frame that shows the full bar ends with the switch to the game scene.
  EXPECT_EQ(captions, (std::vector<std::string>{"Loading 0%", "Loading 34%", "Loading 69%"}));
  engine::Runtime::Get().Run(1);
  EXPECT_EQ(GameManager::PresentLevel, 1);  // the chosen level reaches the level manager
}

TEST_F(MenuScene, TheLoadingPageWithoutABallChoiceLoadsNothing) {
  LoadMenu();
  MenuManager::Instance->LoadLoadingPageTo_Game();
  // As many frames as the loading test above allows for a whole load, so a load that had wrongly
  // begun would have time to show.
  engine::Runtime::Get().Run(180);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Menu");
  EXPECT_TRUE(Named("LoadingPage")->activeSelf());
}


// The game scene's three home buttons: each leads to the menu scene behind the loading page,
// also from a paused game.
TEST_F(MenuScene, EveryHomeButtonOfTheGameLeadsBackToTheMenu) {
  for (const char* handler : {"HomeBtn_Pressed", "LevelFailHomePressed", "LevelCompleteHomePressed"}) {
    SCOPED_TRACE(handler);
    // SetUp runs once for the whole test, so each handler needs the engine, game and menu state
    // cleared by hand before its own load.
    engine::Runtime::Reset();
    testsupport::ResetGameStatics();
    ResetMenu();
    LoadGame(0);
    engine::Runtime::Get().Run(10);
    // Set to the opposite of what is expected afterwards, as is the time scale, so the checks
    // prove that the handler itself resets them.
    Savepoints::savepoint2 = true;
    engine::Time::SetTimeScale(0);
    ButtonClickEvents::Instance->CallByName(handler);
    // Checked before any further frame runs: the handler restores the time scale at once, not
    // later during the load.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(StaticVariables::Is_LoadedFromGame);
    EXPECT_FALSE(Savepoints::savepoint2);
    EXPECT_TRUE(Savepoints::noSavePoints);
    engine::Runtime::Get().Run(120);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Menu");
    EXPECT_TRUE(MenuManager::Is_MenuPage);
  }
}


TEST_F(MenuScene, TheFailPageFillsItselfOnlyForAFailedLevel) {
  LoadGame(0);
  engine::Runtime::Get().Run(10);
  GameObject* panel = GameManager::Instance->LevelFail_UI.get();
  // Set before the panel is first shown, so "Level 0" below proves that the page ignored the
  // current level rather than that none was set.
  GameManager::PresentLevel = 4;

  panel->SetActive(true);  // shown while no level failed
  EXPECT_FALSE(Named("LFBlackBg")->activeSelf());
  EXPECT_EQ(TextOf("LFLevelNumber"), "Level 0");

  // The page fills itself on becoming active, so it has to be hidden and shown again after the
  // flag changes.
  panel->SetActive(false);
  StaticVariables::Is_LevelFailed = true;
  panel->SetActive(true);
  EXPECT_TRUE(Named("LFBlackBg")->activeSelf());
  EXPECT_EQ(TextOf("LFLevelNumber"), "Level 4");
}

}  // namespace
