// The hub's ways to the native bridge: the share and rate dialogs with their level rules,
// sharing, the loading spinner and the back key's exit page.
#include <gtest/gtest.h>

#include "services/bridge/pelmora_lib_handler.h"
#include "services/bridge/stack_manager.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/save/game_data_handler.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;
using nlohmann::json;

// The hub (switched off: no start-up) with the bridge, the configuration and the services save.
class HubDialogs : public ServicesTest {
 protected:
  // The bridge, configuration and save are added inside one batch, so their fields are set before
  // any of them wakes. Share levels are 5 and 8, the rate level is 3 and its switch is on; the
  // tests below count on these numbers.
  void SetUp() override {
    ServicesTest::SetUp();
    Scenes({{"Start", "[]"}});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
    engine::Runtime::Get().BeginBatch();
    hub = AddIdleHub();
    GameObject* g = &hub->gameObject();
    hub->isInternetAvailable = true;
    bridge = g->AddComponent<PelmoraLibHandler_Pelmora>();
    bridge->appDetailsAddress = "https://store.example/details?id=";
    g->AddComponent<StackManager>();
    config = g->AddComponent<ServerDataHandler>();
    // The hub still reads the values of a disabled holder, as the dialogs below show.
    config->set_enabled(false);
    config->BaseData.SharePopUp = {{5, 8}, "Please Share!", 0};
    config->BaseData.RatePopUp = {true, {3}, "", 0, false};
    config->BaseData.Share.WhatsAppShare = "https://share.example/wa";
    save = g->AddComponent<GameDataHandler>();
    engine::Runtime::Get().EndBatch();
    // One frame lets the bridge and the save start. The tests write through GameData without a
    // check, so a save that did not load stops them here.
    Frames(1);
    ASSERT_TRUE(save->GameData);
  }
  std::vector<json> Dialogs() const { return Events("dialog"); }
  // The plug-in calls (not its answers) after the bridge's start, as [method, args...].
  std::vector<json> NativeCalls() const {
    std::vector<json> out;
    // The record of a call to nativeShare with two arguments becomes ["nativeShare", first,
    // second]. Dialogs are left out because the tests read those from the "dialog" events.
    for (const auto& e : Events("native")) {
      if (e.contains("answer") || e["method"] == "new" || e["method"] == "Initilize" ||
          e["method"] == "createNotificationChannel" || e["method"] == "showAlertDialog")
        continue;
      json call = json::array({e["method"]});
      for (const auto& a : e["args"]) call.push_back(a);
      out.push_back(call);
    }
    return out;
  }

  PluginManager* hub = nullptr;
  PelmoraLibHandler_Pelmora* bridge = nullptr;
  ServerDataHandler* config = nullptr;
  GameDataHandler* save = nullptr;
};

TEST_F(HubDialogs, TheShareDialogComesAfterTheConfiguredLevelsAndItsYesShares) {
  // With 5 and 8 configured, levels 4 and 6 bring nothing, which leaves the two dialogs counted
  // next.
  for (int level : {4, 5, 6, 8}) hub->ShowSharePopUp(level);
  ASSERT_EQ(Dialogs().size(), 2u);
  EXPECT_EQ(Dialogs()[0]["message"], "Please Share!");
  EXPECT_EQ(Dialogs()[0]["buttons"], (json{"Share", "Cancel"}));
  // The callback gets no more than the answer's text, so the bridge has to remember which dialog
  // is open. The same "yes" marks the game as rated in the next test.
  EXPECT_EQ(bridge->nativeDialogType, NativeDialogType::SHAREPOPUP);
  bridge->AlertCallback("yes");
  EXPECT_EQ(NativeCalls(),
            (std::vector<json>{{"nativeIntentShare",
                                "https://store.example/details?id=com.pelmora.ballgame"}}));
}

TEST_F(HubDialogs, TheRateDialogNeedsItsLevelTheSwitchAndAnUnratedGame) {
  struct Case {
    const char* what;
    bool enabled;
    int level;
    bool rated;
    bool shown;
  } cases[] = {
      {"listed", true, 3, false, true},
      {"not listed", true, 4, false, false},
      {"switched off", false, 3, false, false},
      {"rated", true, 3, true, false},
  };
  // Both the switch and the rated flag are written anew for each case, and the events are cleared
  // so that the count belongs to this case alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    capture->ClearEvents();
    config->BaseData.RatePopUp.isEnabled = c.enabled;
    save->GameData->isRated = c.rated;
    hub->ShowRatePopUp(c.level);
    ASSERT_EQ(Dialogs().size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(Dialogs()[0]["message"], "Please Rate this game");
      EXPECT_EQ(Dialogs()[0]["buttons"], (json{"Rate US", "Cancel"}));
    }
  }
  // Answered yes, the game is rated and the level no longer brings the dialog.
  save->GameData->isRated = false;
  // The last case left the switch on and level 3 is still listed, so only the rating can hold back
  // the second dialog.
  hub->ShowRatePopUp(3);
  bridge->AlertCallback("yes");
  EXPECT_TRUE(save->GameData->isRated);
  capture->ClearEvents();
  hub->ShowRatePopUp(3);
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(HubDialogs, WithoutTheConfigurationOrTheBridgeNoDialogShows) {
  engine::DestroyImmediate(config);
  hub->ShowSharePopUp();
  hub->ShowRatePopUp();
  // Level 5 was a listed level a moment ago; without a holder there is no list to match, and the
  // hub stays quiet instead of logging an error.
  hub->ShowSharePopUp(5);
  hub->ShowRatePopUp(3);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_TRUE(Errors().empty());

  // The new holder sits on an object of its own, so the hub does not depend on sharing its object
  // with the configuration.
  auto* holder = GameObject::Create("Config")->AddComponent<ServerDataHandler>();
  holder->BaseData.SharePopUp.levelNumbers = {5};
  engine::DestroyImmediate(bridge);
  capture->ClearEvents();
  // Level 5 is listed again, so now the bridge is what the share dialog lacks. Unlike an absent
  // configuration, this leaves error lines: two from the five calls.
  hub->ShowSharePopUp(5);
  hub->ShowRatePopUp();
  hub->NativeShare(::NativeShare::COMMON);
  hub->ShowLoading();
  hub->DismissLoading();
  EXPECT_TRUE(Events("native").empty());
  EXPECT_EQ(capture->ErrorsContaining("No native bridge"), 2);
}

TEST_F(HubDialogs, SharingAndTheSpinnerGoThroughTheBridge) {
  // The configured WhatsApp text goes out with the package that is to receive it, while the plain
  // share after a "yes" uses another native method and the store address. The list is compared in
  // order, so the spinner must open before it is dismissed.
  hub->NativeShare(::NativeShare::WHATSAPP);
  hub->ShowLoading();
  hub->DismissLoading();
  EXPECT_EQ(NativeCalls(), (std::vector<json>{{"nativeShare", "com.whatsapp", "https://share.example/wa"},
                                              {"showLoading", "Loading", "Wait"},
                                              {"dismissLoading"}}));
}

}  // namespace
