// The more-games views: the carousel's items (installed games left out, each keeping its game),
// its dots, swipes, arrows and glide, and the icon that opens it on its own game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "sdk/sdk.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/bridge/stack_manager.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/promo/slider_menu_ad_handler.h"
#include "services/promo/slider_view.h"
#include "services/save/game_data_handler.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;

// The services (hub switched off, bridge, stack, save, configuration) and a carousel page with
// five dots, its icon and an item template, built in code.
class MoreGamesViews : public ServicesTest {
 protected:
  // Everything is built in one batch with the page, icon and dots switched off, so nothing of the
  // carousel is showing when a test begins. A test records its games first and then calls Open,
  // because the items are made from the recorded list.
  void SetUp() override {
    ServicesTest::SetUp();
    engine::Screen::SetResolution(1080, 1920);
    Scenes({{"Start", "[]"}});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
    // The simulated device reports com.maker.two as installed. Tests that list one, two and three
    // therefore expect two items, with three moved up to place 1.
    sdk::Configure({{"native", {{"installed", {"com.maker.two"}}}}});
    engine::Runtime::Get().BeginBatch();
    hub = AddIdleHub();
    GameObject* services = &hub->gameObject();
    services->AddComponent<PelmoraLibHandler_Pelmora>();
    stack = services->AddComponent<StackManager>();
    config = services->AddComponent<ServerDataHandler>();
    save = services->AddComponent<GameDataHandler>();

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvasScaler = canvas->AddComponent<engine::Canvas>();
    opener = GameObject::Create("SliderMenuAdHandler")->AddComponent<SliderMenuAdHandler>();
    icon = UI("Icon", canvas);
    icon->AddComponent<engine::Image>();
    icon->SetActive(false);
    opener->SliderMenuAdIcon = icon;
    // The five dots start inactive, so a dot found active later was switched on by the carousel.
    // Places 5 and 6 of a longer list have no dot.
    for (int i = 0; i < 5; ++i) {
      GameObject* dot = UI("Dot" + std::to_string(i), canvas);
      opener->Dots.emplace_back(dot->AddComponent<engine::Image>());
      dot->SetActive(false);
    }
    page = UI("Page", canvas);
    // The page is off before the view is added to it, which leaves the first activation to Open or
    // to a click on the icon.
    page->SetActive(false);
    opener->SliderMenuAd = page;
    GameObject* item = UI("Item", canvas);
    item->AddComponent<engine::Image>();
    item->AddComponent<SliderView_Item_pelmora>();
    item->SetActive(false);
    view = page->AddComponent<SliderView_Pelmora>();
    view->ScrollView = page->GetComponent<engine::RectTransform>();
    view->Content = UI("Content", page)->GetComponent<engine::RectTransform>();
    view->ItemPrefab = item;
    view->CanvasScaler = canvasScaler;
    engine::Runtime::Get().EndBatch();
    Frames(1);  // the bridge and the save start (the save makes a new record)
    // Both sprites have no texture. The tests only compare their pointers, so it is enough that
    // they are two separate objects.
    checked = engine::Sprite::Create(nullptr, {}, {});
    unchecked = engine::Sprite::Create(nullptr, {}, {});
    view->CheckedImage = checked;
    view->UnCheckedImage = unchecked;
  }

  static GameObject* UI(const std::string& name, GameObject* parent) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<engine::RectTransform>();
    g->transform().SetParent(&parent->transform(), false);
    return g;
  }

  // Stores the list and its version together. An empty `games` stores a list that is present but
  // has no entries, which is not the same as the unset list of a new record.
  void Record(const std::vector<std::string>& games, int version = 0) {
    engine::List<std::string> list;
    for (const auto& g : games) list.Add(g);
    save->GameData->miniMoregames = list;
    save->GameData->miniMoregamesVersion = version;
  }
  // Opens the carousel page (its items are made before its first update).
  void Open() {
    page->SetActive(true);
    Frames(1);
  }
  std::string ItemGame(int k) const {
    // `k` is a place in the carousel, not in the recorded list, and it is not range-checked here,
    // so assert the number of items first.
    return view->items[static_cast<size_t>(k)]->gameObject().GetComponent<SliderView_Item_pelmora>()
        ->packageId;
  }
  // The row moves left as the place grows: on a 1080-wide screen item 0 rests at 0 and item 1 at
  // -1080.
  float ContentX() const { return view->Content->anchoredPosition().x; }
  std::vector<std::string> Urls() const {
    std::vector<std::string> out;
    for (const auto& e : Events("url")) out.push_back(e["url"]);
    return out;
  }
  // A drag of the primary pointer: down at `from`, one move per entry, up where it ended.
  void Drag(Vector2 from, const std::vector<Vector2>& moves) {
    // Each step gets a frame of its own, so the distance between the last two positions is the
    // last frame's movement. From 540 through 500 to 350, that is -150.
    engine::Input::FeedPointerDown(from);
    Frames(1);
    for (Vector2 m : moves) {
      engine::Input::FeedPointerMove(m);
      Frames(1);
    }
    engine::Input::FeedPointerUp();
    Frames(1);
  }

  PluginManager* hub = nullptr;
  StackManager* stack = nullptr;
  ServerDataHandler* config = nullptr;
  GameDataHandler* save = nullptr;
  engine::Canvas* canvasScaler = nullptr;
  SliderMenuAdHandler* opener = nullptr;
  SliderView_Pelmora* view = nullptr;
  GameObject* icon = nullptr;
  GameObject* page = nullptr;
  engine::Sprite* checked = nullptr;
  engine::Sprite* unchecked = nullptr;
};

TEST_F(MoreGamesViews, ItemsLeaveOutInstalledGamesAndEachOpensItsOwnGame) {
  // The installed game sits in the middle, so the places after it shift: three is at index 2 of
  // the list but at place 1 of the row and of the dots.
  Record({"com.maker.one", "com.maker.two", "com.maker.three"});
  Open();
  ASSERT_EQ(view->items.size(), 2u);
  EXPECT_EQ(view->childCount, 2);
  EXPECT_EQ(ItemGame(0), "com.maker.one");
  EXPECT_EQ(ItemGame(1), "com.maker.three");
  EXPECT_EQ(view->Content->sizeDelta().x, 2160) << "two item widths";
  EXPECT_TRUE(opener->Dots[0]->gameObject().activeSelf());
  EXPECT_TRUE(opener->Dots[1]->gameObject().activeSelf());
  EXPECT_FALSE(opener->Dots[2]->gameObject().activeSelf());
  EXPECT_EQ(opener->Dots[0]->sprite(), checked);
  EXPECT_EQ(opener->Dots[1]->sprite(), unchecked);

  view->Arrow("Right");
  Frames(1);
  EXPECT_EQ(opener->Dots[1]->sprite(), checked) << "the third game's dot is at place 1";
  EXPECT_EQ(opener->Dots[0]->sprite(), unchecked);
  // The items are pressed in reverse order while item 1 is showing. The two addresses can only
  // come out right if each item uses its own package instead of the showing one.
  view->items[1]->gameObject().GetComponent<SliderView_Item_pelmora>()->DownloadNow();
  view->items[0]->gameObject().GetComponent<SliderView_Item_pelmora>()->DownloadNow();
  EXPECT_EQ(Urls(), (std::vector<std::string>{"market://details?id=com.maker.three",
                                              "market://details?id=com.maker.one"}));
}

TEST_F(MoreGamesViews, NoListOrMoreGamesThanDotsMakeNoFault) {
  Open();  // no recorded list
  EXPECT_TRUE(view->items.empty());
  EXPECT_EQ(view->childCount, 0);
  // With no items there is nothing to wrap to, so a step to the left must leave the index at 0 and
  // not at -1.
  view->Arrow("Left");
  view->Arrow("Right");
  Frames(1);
  EXPECT_EQ(view->ShowingItem, 0);
  EXPECT_TRUE(Errors().empty());

  // The fixture is torn down and set up by hand to give the second half a new save and a closed
  // carousel. The last SetUp is matched by the TearDown that the test runner calls.
  TearDown();
  SetUp();
  Record({"com.maker.a", "com.maker.b", "com.maker.c", "com.maker.d", "com.maker.e",
          "com.maker.f", "com.maker.g"});
  Open();
  EXPECT_EQ(view->items.size(), 7u);
  // Six steps from item 0 reach item 6, the last of seven, without wrapping. The last two steps
  // land on places beyond the final dot, index 4.
  for (int i = 0; i < 6; ++i) view->Arrow("Right");
  Frames(1);
  EXPECT_EQ(view->ShowingItem, 6) << "an item without a dot";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(MoreGamesViews, ArrowsWrapRoundAndTheRowGlidesToTheItem) {
  Record({"com.maker.one", "com.maker.three", "com.maker.four"});
  Open();
  ASSERT_EQ(view->items.size(), 3u);
  // The arrows change the index at once, and no frame passes until the row is checked, so the row
  // is still at 0 when the glide begins. Only "Left" and "Right" count; "Up" changes nothing.
  view->Arrow("Left");
  EXPECT_EQ(view->ShowingItem, 2) << "left of the first: the last";
  view->Arrow("Right");
  EXPECT_EQ(view->ShowingItem, 0) << "right of the last: the first";
  view->Arrow("Up");
  EXPECT_EQ(view->ShowingItem, 0);
  view->Arrow("Right");
  // At 100 units a frame (the speed set when the carousel is enabled) towards -1080.
  Frames(1);
  EXPECT_FLOAT_EQ(ContentX(), -100);
  // Ten more steps of 100 would bring the row to -1100. It has to stop at exactly -1080 instead of
  // overshooting by 20.
  Frames(10);
  EXPECT_FLOAT_EQ(ContentX(), -1080) << "it stops on the item";
}

TEST_F(MoreGamesViews, ReleaseMovesByTheLastFrameOrByAQuarterOfTheScreen) {
  // Movement in the last frame decides first: right goes to the previous item, left to the next,
  // and even 5 units are enough. The expected speed is that distance kept between 50 and 100, so 5
  // gives 50, 60 stays 60 and 150 gives 100. With no movement at the end the whole drag counts
  // against a quarter of 1080, which is 270: 540 to 200 is -340 and moves on, while 540 to 300 is
  // -240 and stays.
  struct Case {
    const char* name;
    std::vector<Vector2> moves;  // from (540, 900)
    int item;                    // from item 1 of 3
    float speed;
  } cases[] = {
      {"last frame +5", {{600, 900}, {605, 900}}, 0, 50},
      {"last frame -150", {{500, 900}, {350, 900}}, 2, 100},
      {"last frame +60", {{540, 900}, {600, 900}}, 0, 60},
      {"still at the end, left past a quarter", {{200, 900}, {200, 900}}, 2, 50},
      {"still at the end, left short of a quarter", {{300, 900}, {300, 900}}, 1, 50},
      {"still at the end, right past a quarter", {{900, 900}, {900, 900}}, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Record({"com.maker.one", "com.maker.three", "com.maker.four"});
    Open();
    // Item 1 of three has a neighbour on both sides, so a move either way shows without wrapping.
    // The row is put at that item's resting place to agree with the index.
    view->ShowingItem = 1;
    view->Content->SetAnchoredPosition({-1080, 0});
    Drag({540, 900}, c.moves);
    EXPECT_EQ(view->ShowingItem, c.item);
    EXPECT_FLOAT_EQ(view->delta.x, c.speed);
    EXPECT_FALSE(view->isDragging);
  }
}

TEST_F(MoreGamesViews, TheRowStaysWhileThePointerIsHeld) {
  Record({"com.maker.one", "com.maker.three"});
  Open();
  // Item 1 is chosen while the row is still at 0, so the glide has somewhere to go. Holding the
  // pointer must stop it, and the row does not follow the finger's 240 units either.
  view->ShowingItem = 1;
  engine::Input::FeedPointerDown({540, 900});
  Frames(1);
  engine::Input::FeedPointerMove({300, 900});
  Frames(3);
  EXPECT_TRUE(view->isDragging);
  EXPECT_FLOAT_EQ(ContentX(), 0);
}

TEST_F(MoreGamesViews, ShownListNeedsTheConfiguredVersionOnlineWithTheMoreGamesOn) {
  // The versions have to match only when the device is online and the more games are enabled. In
  // the other cases an outdated list is still shown, provided that something is recorded.
  struct Case {
    const char* name;
    bool online, enabled;
    int recordedVersion, configuredVersion;
    std::vector<std::string> list;  // empty: none recorded
    bool shown;
  } cases[] = {
      {"online, on, same version", true, true, 3, 3, {"com.maker.one"}, true},
      {"online, on, other version", true, true, 2, 3, {"com.maker.one"}, false},
      {"online, off, other version", true, false, 2, 3, {"com.maker.one"}, true},
      {"offline, on, other version", false, true, 2, 3, {"com.maker.one"}, true},
      {"offline, nothing recorded", false, true, 3, 3, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of the previous case is cleared first. Record is skipped for an empty case because
    // it would store a present, empty list where the case means none at all.
    save->GameData->miniMoregames.reset();
    if (!c.list.empty()) Record(c.list, c.recordedVersion);
    save->GameData->miniMoregamesVersion = c.recordedVersion;
    hub->isInternetAvailable = c.online;
    config->CommonData.MiniMoreGames.isEnabled = c.enabled;
    config->CommonData.MiniMoreGames.version = c.configuredVersion;
    EXPECT_EQ(SliderMenuAdHandler::ShownList() != nullptr, c.shown);
  }
  // An empty list is shown only where the version is what counts.
  Record({}, 3);
  // The configured version is still 3 from the last case, so the empty list passes on its version
  // alone. Offline the version is not asked for, and the same list is refused for having no games.
  hub->isInternetAvailable = true;
  config->CommonData.MiniMoreGames.isEnabled = true;
  EXPECT_NE(SliderMenuAdHandler::ShownList(), nullptr);
  hub->isInternetAvailable = false;
  EXPECT_EQ(SliderMenuAdHandler::ShownList(), nullptr);
}

TEST_F(MoreGamesViews, IconCandidatesGrowWithoutRepeatsAndAMissingIconIsLeftAsItWas) {
  Record({"com.maker.one", "com.maker.two", "com.maker.three"});
  // The second call must add nothing: the candidates stay at two, in list order and without the
  // installed game.
  opener->ShowMenuAdIcon();
  opener->ShowMenuAdIcon();
  EXPECT_EQ(opener->pkgs, (std::vector<std::string>{"com.maker.one", "com.maker.three"}));
  Frames(3);  // the icon file is not there
  EXPECT_FALSE(icon->activeSelf());

  // A candidate of the scene's own that the recorded list does not hold.
  opener->pkgs = {"com.maker.elsewhere"};
  // The routine is started directly so that it works on the replaced candidate. Finding no match
  // in the recorded list has to end quietly, with the icon off and no error logged.
  opener->StartRoutine(opener->LoadIcon());
  Frames(2);
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(MoreGamesViews, TheIconOpensTheCarouselOnItsGameAndTheBackKeyClosesIt) {
  Record({"com.maker.one", "com.maker.two", "com.maker.three"});
  opener->ShowMenuAdIcon();  // candidates: one, three
  // The index counts in the candidates, which leave out the installed game just as the carousel
  // does. In the recorded list the same game is at index 2, so using that index would open the
  // wrong place.
  opener->iconIndex = 1;     // the icon shows the third game, at place 1 of the carousel
  opener->OnIconClick();
  Frames(1);
  EXPECT_TRUE(page->activeSelf());
  EXPECT_EQ(view->ShowingItem, 1);
  ASSERT_EQ(stack->pages.size(), 1u);

  // Opening the page pushed one action on the stack. The back key runs that action, which closes
  // the page and leaves the stack empty.
  PelmoraLibHandler_Pelmora::Instance->OnBackKey();
  EXPECT_FALSE(page->activeSelf());
  EXPECT_TRUE(stack->pages.empty());

  // Closing by its button when another page's action is on top leaves that action there.
  opener->OnIconClick();
  auto other = std::make_shared<CallMethod>();
  stack->Push(other);
  // The page's own action now lies under `other`. Closing by the button may not pop whatever is on
  // top, so both entries remain and the next back key still belongs to `other`.
  opener->OnSliderAdClose();
  ASSERT_EQ(stack->pages.size(), 2u);
  EXPECT_EQ(stack->pages.back(), other);
}

}  // namespace
