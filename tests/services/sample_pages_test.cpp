// The services' sample pages: the sample game's timer and pages, the sample menu's fixed dialog
// levels, and both pages without a hub.
#include <gtest/gtest.h>

#include "services/bridge/pelmora_lib_handler.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/samples/sample_pages.h"
#include "services/save/game_data_handler.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;

// Drives the sample game page and the sample menu frame by frame and checks what they show, log
// and trace. Each test writes and loads a scene first, then builds its objects. Three tests call
// Services() before creating a page, so a hub exists by then; the last one leaves it out, and hub
// and config stay null there. Page state is read back through Shown(), while dialogs and errors
// come from the capture of the base fixture.
class SamplePages : public ServicesTest {
 protected:
  // The hub (switched off) with the bridge, the configuration and the services save.
  void Services() {
    engine::Runtime::Get().BeginBatch();
    hub = AddIdleHub();
    GameObject* g = &hub->gameObject();
    g->AddComponent<PelmoraLibHandler_Pelmora>();
    config = g->AddComponent<ServerDataHandler>();
    // Switched off before the batch ends; the menu test fills BaseData by hand.
    config->set_enabled(false);
    g->AddComponent<GameDataHandler>();
    engine::Runtime::Get().EndBatch();
  }
  // The sample game page with its three pages.
  Dummy_GameManagerHandler* GamePage() {
    engine::Runtime::Get().BeginBatch();
    GameObject* g = GameObject::Create("SampleGame");
    auto* page = g->AddComponent<Dummy_GameManagerHandler>();
    // This order fixes the positions in Shown(): 0 completed, 1 failed, 2 pause. Reordering the
    // names breaks every expected list below.
    for (const char* name : {"GameCompleted_UI", "GameFailed_UI", "pausePage_UI"}) {
      GameObject* p = GameObject::Create(name);
      p->SetActive(false);
      page->UI.emplace_back(p);
    }
    GameObject* label = GameObject::Create("TimeText");
    page->text.Reset(label->AddComponent<engine::Text>());
    engine::Runtime::Get().EndBatch();
    return page;
  }
  std::vector<bool> Shown(const Dummy_GameManagerHandler* page) const {
    std::vector<bool> out;
    for (const auto& p : page->UI) out.push_back(p->activeSelf());
    return out;
  }

  PluginManager* hub = nullptr;
  ServerDataHandler* config = nullptr;
};

TEST_F(SamplePages, TheSampleGameCompletesOnlyOnceItsTimePassesFifteenSeconds) {
  Scenes({{"GameScene", "[]"}});
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("GameScene"));
  Services();
  Dummy_GameManagerHandler* page = GamePage();
  // 0.25 has an exact binary form, so 60 steps add up to 15.0 without rounding and the equality
  // checks can be exact. At exactly 15 the timer must still run, so the limit is strict.
  engine::Runtime::Get().Run(60, 0.25f);  // exactly 15.0 s of play
  EXPECT_EQ(page->TimeValue(), 15.0f);
  EXPECT_TRUE(page->isTimeStart);
  EXPECT_EQ(Shown(page), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(page->text->text(), "15");
  // One more step gives 15.25, the first value above the limit.
  engine::Runtime::Get().Run(1, 0.25f);
  EXPECT_FALSE(page->isTimeStart);
  EXPECT_EQ(Shown(page), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(page->text->text(), "15.25");
  engine::Runtime::Get().Run(4, 0.25f);
  EXPECT_EQ(page->TimeValue(), 15.25f) << "the timer stays stopped";
}

TEST_F(SamplePages, PausingTwiceResumesAndThePagesShowOneAtATime) {
  Scenes({{"GameScene", "[]"}});
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("GameScene"));
  Services();
  Dummy_GameManagerHandler* page = GamePage();
  Frames(2);
  page->Pause();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(Shown(page), (std::vector<bool>{false, false, true}));
  const float paused = page->TimeValue();
  // These frames still run, but with a time scale of 0 they must add nothing to the page's time.
  Frames(10);
  EXPECT_EQ(page->TimeValue(), paused) << "time stands still while paused";
  page->Pause();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Shown(page), (std::vector<bool>{false, false, false}));

  page->GameFailed();
  EXPECT_EQ(Shown(page), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(page->isTimeStart);
  page->playAgain();
  EXPECT_EQ(Shown(page), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(page->isTimeStart);
  // No frame has run since playAgain(), so the time is exactly 0.
  EXPECT_EQ(page->TimeValue(), 0);
  page->ShowPopup("pausePage_UI");
  page->ShowPopup("");
  EXPECT_EQ(Shown(page), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SamplePages, TheMenuAsksForTheDialogsOfItsFixedLevelsWhateverItIsGiven) {
  Scenes({{"MenuScene", "[]"}});
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MenuScene"));
  Services();
  Frames(1);
  auto* menu = GameObject::Create("SampleMenu")->AddComponent<Dummy_MenuPageHandler>();
  config->BaseData.SharePopUp.levelNumbers = {5};
  config->BaseData.RatePopUp = {true, {3}, "", 0, false};
  // Share is set up for level 5 and rate for level 3, yet levels 1 and 99 must bring up both
  // dialogs too: 3 levels times 2 dialogs gives 6 events.
  for (int level : {1, 5, 99}) {
    menu->SharePopup(level);
    menu->RatePopup(level);
  }
  EXPECT_EQ(Events("dialog").size(), 6u);
  // Without this the six earlier events would fail the empty check below.
  capture->ClearEvents();
  // The reverse case: the lists now hold the very level passed in, so a dialog would appear if the
  // menu used its argument.
  config->BaseData.SharePopUp.levelNumbers = {1};
  config->BaseData.RatePopUp.levelNumbers = {1};
  menu->SharePopup(1);
  menu->RatePopup(1);
  EXPECT_TRUE(Events("dialog").empty());
}

TEST_F(SamplePages, WithoutAHubThePagesLogWhatTheySkipAndGoOn) {
  Scenes({{"GameScene", "[]"}});
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("GameScene"));
  Dummy_GameManagerHandler* page = GamePage();
  auto* menu = GameObject::Create("SampleMenu")->AddComponent<Dummy_MenuPageHandler>();
  GameObject::Create("CheckList")->AddComponent<CheckList>();
  Frames(1);
  page->GameCompleted();
  menu->MoreGames();
  menu->Share();
  menu->SharePopup(5);
  menu->FacebookShare();
  EXPECT_EQ(Shown(page), (std::vector<bool>{true, false, false}));
  // Counts matching error lines exactly, so both a lost message and an extra one fail the test.
  EXPECT_EQ(capture->ErrorsContaining("no PluginManager"), 5);
  EXPECT_EQ(capture->ErrorsContaining("no LoginHandler"), 1);
}

}  // namespace
