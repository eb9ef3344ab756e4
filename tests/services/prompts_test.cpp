// The rate page (when it opens, the stars and their buttons, the rated flag and the page events)
// and the social-follow buttons (pages opened once, greyed out after use).
#include <gtest/gtest.h>

#include "engine/storage/prefs.h"
#include "engine/ui/selectable.h"
#include "services/analytics/analytics_handler.h"
#include "services/bridge/game_link.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/prompts/rate_pop_handler.h"
#include "services/prompts/social_button_events.h"
#include "services/save/game_data_handler.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;

// A child's place under its parent follows the order of creation, and Lit() and Usable() rely on
// it: the Lit and Badge objects are the first child made under their star or button, so
// GetChild(0) finds them.
GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
  GameObject* g = GameObject::Create(name);
  g->transform().SetParent(&parent->transform(), false);
  g->SetActive(active);
  return g;
}

// The services on the hub's object (the hub itself switched off) and a rate page of five stars.
class RatePage : public ServicesTest {
 protected:
  // The base SetUp resets the runtime, so it has to run before anything is created here. The scene
  // is loaded next, and the hub and the page are built into it.
  void SetUp() override {
    ServicesTest::SetUp();
    // The handler captures this fixture and is stored in process-wide state, so TearDown has to
    // reset GameLink before the fixture goes.
    GameLink::Get().playButtonClickSound = [this] { ++clicks; };
    Scenes({{"Game", "[]"}});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Game"));
    engine::Runtime::Get().BeginBatch();
    hub = AddIdleHub();
    GameObject* g = &hub->gameObject();
    g->AddComponent<AnalyticsHandler_Pelmora>();
    g->AddComponent<PelmoraLibHandler_Pelmora>();  // native toasts
    config = g->AddComponent<ServerDataHandler>();
    // The component is disabled and its data is written by hand, so each test decides the settings
    // the handler reads.
    config->set_enabled(false);
    // Levels 3 and 7 are the listed ones. The tests open the page with either and use 4 as a level
    // that is not listed.
    config->BaseData.RatePopUp = {true, {3, 7}, "", 0, true};
    save = g->AddComponent<GameDataHandler>();
    handler = g->AddComponent<RatePopHandler>();

    page = GameObject::Create("RatePopUp");
    page->SetActive(false);
    popUp = page->AddComponent<RatePopUp_Pelmora>();
    for (int i = 0; i < 5; ++i) {
      // The name is what turns a press into an index: star "2" is the third star and gives a
      // rating of 3.
      GameObject* star = Child(page, std::to_string(i));
      star->AddComponent<engine::Button>();
      star->AddComponent<OnClickRate>();
      Child(star, "Lit", false);
      popUp->Stars.emplace_back(&star->transform());
    }
    // Both buttons start hidden, so one found active later was switched on by a star press.
    // LaterButton starts active, so finding it hidden shows that opening the page did it.
    popUp->RateButton.Reset(Child(page, "RateButton", false));
    popUp->ThankYouButton.Reset(Child(page, "ThankYouButton", false));
    popUp->LaterButton.Reset(Child(page, "LaterButton"));
    handler->RatePopObj.Reset(page);
    engine::Runtime::Get().EndBatch();
    Frames(1);  // the services save loads
    // The tests write to save->GameData without checking it, so a missing record has to stop them
    // here.
    ASSERT_TRUE(save->GameData);
  }
  void TearDown() override {
    GameLink::Reset();
    ServicesTest::TearDown();
  }

  // Presses star `index` (its button's own listeners run).
  void Star(int index) {
    // The press goes through the button, so it reaches the page only after Open has shown the
    // stars and run the frame in which they subscribe.
    GameObject* star = &popUp->Stars[static_cast<size_t>(index)]->gameObject();
    ASSERT_TRUE(star->GetComponent<engine::Button>()->Click());
  }
  std::vector<bool> Lit() const {
    std::vector<bool> out;
    // activeSelf reads the child's own flag, so the result does not depend on whether the page is
    // showing.
    for (auto& s : popUp->Stars) out.push_back(s->GetChild(0)->gameObject().activeSelf());
    return out;
  }
  // Asking for the page also reports an analytics event, of kind "prompt". Keeping only kind
  // "design" leaves the names sent by the page's buttons, in order.
  std::vector<std::string> PageEvents() const {
    std::vector<std::string> out;
    for (const auto& e : Events("analytics"))
      if (e["kind"] == "design") out.push_back(e["name"]);
    return out;
  }
  void Open(int level) {
    handler->ShowRatePopUp(level);
    Frames(1);  // the stars subscribe when they start
  }

  int clicks = 0;
  PluginManager* hub = nullptr;
  ServerDataHandler* config = nullptr;
  GameDataHandler* save = nullptr;
  RatePopHandler* handler = nullptr;
  GameObject* page = nullptr;
  RatePopUp_Pelmora* popUp = nullptr;
};

TEST_F(RatePage, OpensOnlyAfterAListedLevelWhileEnabledAndNotRated) {
  // Each refusing row breaks one condition and keeps the others: level 4 is outside {3, 7}, the
  // third row only switches the page off, and the last only sets the rated flag. A wrong result
  // therefore points at a single check.
  struct Case {
    const char* what;
    bool enabled;
    int level;
    bool rated;
    bool opens;
  } cases[] = {
      {"listed", true, 3, false, true},
      {"not listed", true, 4, false, false},
      {"switched off", false, 7, false, false},
      {"already rated", true, 7, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first row leaves the page open. Without hiding it again, the following rows would find
    // it active whatever the handler decided.
    page->SetActive(false);
    config->BaseData.RatePopUp.isEnabled = c.enabled;
    save->GameData->isRated = c.rated;
    handler->ShowRatePopUp(c.level);
    EXPECT_EQ(page->activeSelf(), c.opens);
  }
  page->SetActive(false);
  // The last row left the page enabled and level 3 is listed, so the missing record is the only
  // thing that can keep it closed.
  save->GameData.reset();  // no services record: no page
  handler->ShowRatePopUp(3);
  EXPECT_FALSE(page->activeSelf());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(RatePage, TheStarsChooseBetweenThankYouAndRateAndLightFromTheFirst) {
  Open(3);
  EXPECT_EQ(popUp->selectedStars, 0);
  // Indexes 2 and 3 lie on the two sides of the switch: a rating of 3 offers the thank-you button,
  // a rating of 4 the rate button.
  Star(2);
  EXPECT_EQ(popUp->selectedStars, 3);
  EXPECT_TRUE(popUp->ThankYouButton->activeSelf());
  EXPECT_FALSE(popUp->RateButton->activeSelf());
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, false, false}));
  Star(3);
  EXPECT_EQ(popUp->selectedStars, 4);
  EXPECT_FALSE(popUp->ThankYouButton->activeSelf());
  EXPECT_TRUE(popUp->RateButton->activeSelf());
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, true, false}));
  // Going back to a lower star has to undo the higher choice: index 1 gives a rating of 2, stars 2
  // and 3 go dark and the two buttons swap again.
  Star(1);
  EXPECT_TRUE(popUp->ThankYouButton->activeSelf());
  EXPECT_FALSE(popUp->RateButton->activeSelf());
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(clicks, 3);

  // Shown again: no star lit, none chosen; the buttons stay as the last choice left them.
  page->SetActive(false);
  Open(7);
  EXPECT_EQ(popUp->selectedStars, 0);
  EXPECT_EQ(Lit(), std::vector<bool>(5, false));
  EXPECT_TRUE(popUp->ThankYouButton->activeSelf());
}

TEST_F(RatePage, AStarWhoseNameIsNoIndexOfTheListChoosesNothing) {
  Open(3);
  // A valid choice of 4 comes first, so there is a state that the bad names must leave alone. It
  // also has the rate button showing, which a low rating would swap for the thank-you button.
  Star(3);
  // These cover plain text, one past the last index, a negative number and a number with trailing
  // text. If "2b" were read as 2, the rating would become 3 and the assertions below would fail.
  for (const char* name : {"star", "5", "-1", "2b", ""}) {
    SCOPED_TRACE(name);
    popUp->Stars[0]->gameObject().SetName(name);
    Star(0);
    EXPECT_EQ(popUp->selectedStars, 4);
    EXPECT_TRUE(popUp->RateButton->activeSelf());
  }
  // One error for each of the five names; the valid press on star 3 adds none.
  EXPECT_EQ(capture->ErrorsContaining("is no index of the page's 5 stars"), 5);
}

TEST_F(RatePage, RateAndThankYouEndThePromptForGoodLaterLeavesItForTheNextListedLevel) {
  Open(3);
  // The page's button methods are called directly with the page they are to hide, so no star has
  // to be chosen first.
  popUp->CloseButton(page);
  EXPECT_FALSE(page->activeSelf());
  EXPECT_FALSE(save->GameData->isRated);
  Open(7);
  EXPECT_TRUE(page->activeSelf()) << "later leaves the prompt to open again";

  popUp->ThankYouButtonClicked(page);
  EXPECT_FALSE(page->activeSelf());
  EXPECT_TRUE(save->GameData->isRated);
  // back() on an empty vector is undefined, so the test has to stop here when no toast was sent.
  ASSERT_FALSE(Events("toast").empty());
  EXPECT_EQ(Events("toast").back()["text"], "Thank You for Your Feedback");
  Open(3);
  EXPECT_FALSE(page->activeSelf()) << "the same level after a thank-you";

  // The thank-you has already ended the prompt, so the flag is cleared by hand to let the page
  // open once more for the rate button.
  save->GameData->isRated = false;
  Open(3);
  popUp->RateButtonClicked(page);
  EXPECT_TRUE(save->GameData->isRated);
  ASSERT_EQ(Events("url").size(), 1u);
  EXPECT_EQ(Events("url")[0]["url"], "market://details?id=com.pelmora.ballgame");
  // The list spans the whole test: one event for each of the three buttons, in the order they were
  // used, and none for the openings.
  EXPECT_EQ(PageEvents(),
            (std::vector<std::string>{"New_RatePop_later_Button_Clicked",
                                      "New_RatePop_Thankyou_Button_Clicked",
                                      "New_RatePop_Rate_Button_Clicked"}));
  // Later, thank-you and rate each play one click; no star was pressed in this test.
  EXPECT_EQ(clicks, 3);
}

TEST_F(RatePage, TheLaterButtonShowsOnlyWhenConfigured) {
  config->BaseData.RatePopUp.isNotNowButton = false;
  Open(3);
  EXPECT_FALSE(popUp->LaterButton->activeSelf());
  // The later button's state is set when the page opens, so the page is closed and opened again
  // for the changed setting to take effect.
  page->SetActive(false);
  config->BaseData.RatePopUp.isNotNowButton = true;
  Open(3);
  EXPECT_TRUE(popUp->LaterButton->activeSelf());
}

// ---- social-follow buttons ----

class SocialButtons : public ServicesTest {
 protected:
  // Buttons of `count`, each with a first child (its badge); the component made afterwards.
  void Make(int count) {
    Scenes({{"Menu", "[]"}});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Menu"));
    engine::Runtime::Get().BeginBatch();
    GameObject* g = GameObject::Create("Social");
    social = g->AddComponent<SocialButtonEvents>();
    // The four addresses differ, so the order of the "url" events shows which page each call
    // opened.
    social->likePageURL = "https://social.example/like";
    social->subscribePageURL = "https://video.example/channel";
    social->followPageURL = "https://short.example/follow";
    social->instaFollowPageURL = "https://photo.example/follow";
    for (int i = 0; i < count; ++i) {
      // The buttons are made inactive, so one that is active afterwards was switched on by the
      // component.
      GameObject* b = Child(g, "Social" + std::to_string(i), false);
      b->AddComponent<engine::Button>();
      Child(b, "Badge");
      social->socialButtons.emplace_back(b);
    }
    // The tests look at the buttons straight after Make without running a frame, so they expect
    // the component's set-up to be done once the batch ends. Stored preferences therefore have to
    // be written before Make.
    engine::Runtime::Get().EndBatch();
  }
  GameObject* ButtonObject(int i) const { return social->socialButtons[i].get(); }
  // Greyed out means not interactable and without the badge, while the object itself may stay
  // active, so all three flags are needed.
  bool Usable(int i) const {
    return ButtonObject(i)->activeSelf() &&
           ButtonObject(i)->GetComponent<engine::Button>()->interactable() &&
           ButtonObject(i)->transform().GetChild(0)->gameObject().activeSelf();
  }

  SocialButtonEvents* social = nullptr;
};

TEST_F(SocialButtons, EachButtonOpensItsPageOnceAndStaysGreyedOutAcrossRuns) {
  // Buttons 0 to 3 go with the keys liked, subscribed, followed and instafollowed. Mixed case
  // still counts as true, so button 2 starts greyed out, while buttons 0 and 3 have no stored
  // value and start usable.
  engine::Prefs::SetString("followed", "tRUE");
  engine::Prefs::SetString("subscribed", "False");
  Make(4);
  EXPECT_EQ(SocialButtonEvents::Instance.get(), social);
  EXPECT_TRUE(Usable(0));
  EXPECT_TRUE(Usable(1)) << "a key holding False leaves its button usable";
  EXPECT_FALSE(ButtonObject(2)->GetComponent<engine::Button>()->interactable());
  EXPECT_FALSE(ButtonObject(2)->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_TRUE(Usable(3));

  // The follow page is left out because its button is already used up, so three addresses are
  // expected and not four.
  social->LikeGame();
  social->Subscribe();
  social->InstaFollow();
  std::vector<std::string> urls;
  for (const auto& e : Events("url")) urls.push_back(e["url"]);
  EXPECT_EQ(urls, (std::vector<std::string>{"https://social.example/like",
                                            "https://video.example/channel",
                                            "https://photo.example/follow"}));
  EXPECT_EQ(engine::Prefs::GetString("liked"), "True");
  EXPECT_EQ(engine::Prefs::GetString("instafollowed"), "True");
  // Buttons 0, 1 and 3 were used up by the calls above, button 2 by its stored value.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Usable(i)) << i;

  social->SetStatus("liked", false);
  EXPECT_EQ(engine::Prefs::GetString("liked"), "False");
  EXPECT_TRUE(ButtonObject(0)->activeSelf());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SocialButtons, ButtonsPastTheFourKeysAreLeftAsTheyAre) {
  // Six buttons leave indexes 4 and 5 without a key. They keep the inactive state Make gave them,
  // and the mismatch is logged once, not once for each extra button.
  Make(6);
  EXPECT_TRUE(ButtonObject(3)->activeSelf());
  EXPECT_FALSE(ButtonObject(4)->activeSelf());
  EXPECT_FALSE(ButtonObject(5)->activeSelf());
  EXPECT_EQ(capture->ErrorsContaining("6 social buttons for 4 keys"), 1);
}

}  // namespace
