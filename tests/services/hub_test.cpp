// The start-up hub: the server time text, the clock, the version check, toasts, store links, and
// the one hub of a run.
#include <gtest/gtest.h>

#include <string>

#include "engine/net/web_request.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/sdk.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/config/game_constants.h"
#include "services/config/server_data_handler.h"
#include "services/hub/internet_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/hub/toast_popup_script.h"
#include "tests/services/services_fixture.h"
#include "tests/support/http_server.h"

namespace {

// The text is day-month-year, a '#', then hours:minutes:seconds, so "20-12-2026#05:09:53" is 20
// December. Blanks and a line break around the parts are dropped, and so is whatever follows a
// second '#'. The calendar is checked too: 29 February passes in 2028, a leap year, and fails in
// 2027. A year too large for an int gives no date instead of a wrapped number.
TEST(ServerTimeTest, TheTimeServiceTextAndWhatIsNoDateAndTime) {
  struct Case {
    const char* text;
    const char* want;  // nullptr: no date-time
  } cases[] = {
      {"5-1-2027#7:08:09", "2027-01-05 07:08:09"},
      {"20-12-2026#05:09:53", "2026-12-20 05:09:53"},
      {"29-2-2028#23:59:59#tail", "2028-02-29 23:59:59"},
      {" 1-1-2027 # 0:0:0\n", "2027-01-01 00:00:00"},
      {"", nullptr},
      {"5-1-2027", nullptr},
      {"5-1#7:08:09", nullptr},
      {"a-1-2027#7:08:09", nullptr},
      {"5-1-2027#7:08:9x", nullptr},
      {"29-2-2027#00:00:00", nullptr},
      {"5-13-2027#00:00:00", nullptr},
      {"5-1-2027#24:00:00", nullptr},
      {"-5-1-2027#00:00:00", nullptr},
      {"5-1-99999999999#00:00:00", nullptr},
  };
  for (const Case& c : cases) {
    auto t = PluginManager::StringToDateTime(c.text);
    if (c.want) {
      // The assertion comes before the dereference, as a refused text gives an empty result.
      ASSERT_TRUE(t) << c.text;
      EXPECT_EQ(t->ToString(), c.want) << c.text;
    } else {
      // The streamed part is evaluated only when the expectation fails, which is when there is a
      // value to print.
      EXPECT_FALSE(t) << c.text << " gave " << t->ToString();
    }
  }
}

class HubTest : public ServicesTest {
 protected:
  // This hub is enabled, unlike the idle one of the dialog tests, so its start-up runs with the
  // first frame unless the test switches it off before that.
  PluginManager* Hub(const std::string& name = "PluginManager") {
    return engine::GameObject::Create(name)->AddComponent<PluginManager>();
  }
  std::vector<nlohmann::json> Native(const std::string& method) const {
    std::vector<nlohmann::json> out;
    for (const auto& f : Events("native"))
      if (f.value("method", "") == method) out.push_back(f);
    return out;
  }
};

TEST_F(HubTest, CurrentDateTimeRunsOnFromTheAppsStartNotFromTheAnswer) {
  PluginManager* hub = Hub();
  Frames();  // its start-up (offline here: no probe) sets the local time
  EXPECT_EQ(hub->currentDateTime.ToString(), "2026-01-01 12:00:00") << "the device's clock";
  // The assignment stands in for an answer that arrives one frame after the start. The clock adds
  // the time since the app started to this value, not the time since it was set.
  hub->currentDateTime = *PluginManager::StringToDateTime("5-1-2027#7:08:09");
  // With the frame already run this makes 6000 frames, 100 s at 60 a second: 07:08:09 becomes
  // 07:09:49. Counted from the assignment it would be one frame short of 100 s.
  Frames(5999);  // 100 s since the start
  EXPECT_EQ(hub->CurrentDateTime().ToString(), "2027-01-05 07:09:49");
  // The value is read before another frame runs, so no start-up has set this second hub's time
  // yet.
  EXPECT_EQ(Hub("Another")->currentDateTime, DateTime{}) << "the zero date-time until set";
}

// A time service that answers too late: the request times out with one line from the network,
// the hub takes the local time and says so, and later frames say nothing more.
TEST_F(HubTest, ALateServerTimeTimesOutAndTheLocalTimeIsUsed) {
  testsupport::HttpServer server;
  ASSERT_TRUE(server.running());
  // The server would send a valid date, so the local time at the end shows that the late answer
  // was given up and not that it was unreadable.
  server.Answer("/time.php", "5-1-2027#7:08:09", 200, /*late=*/true);
  // Half a second is 30 frames, and the two frame counts below lie on either side of it.
  engine::net::SetDefaultTimeout(0.5f);
  GameConstants_Pelmora::DATE_TIME_URL = server.Url("/time.php");
  PluginManager* hub = Hub();
  // Switching the hub off before its first frame keeps its own start-up out of the way; the
  // routine started by hand runs all the same. The log is cleared just before it, so the two lines
  // counted at the end come from this request.
  hub->set_enabled(false);
  hub->isInternetAvailable = true;
  capture->ClearLogs();
  hub->StartRoutine(hub->HitServer());
  // 29 frames are about 0.48 s, still inside the limit; two more make 31, about 0.52 s, and the
  // request has ended.
  Frames(29);
  EXPECT_EQ(hub->currentDateTime, DateTime{}) << "still waiting";
  Frames(2);
  EXPECT_EQ(hub->currentDateTime.ToString(), "2026-01-01 12:00:00") << "the device's clock";
  // Another second passes before the log is read, so a repeated message or a second attempt would
  // show up in the count.
  Frames(60);
  auto logs = capture->Logs();
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].second, "HTTP GET " + server.Url("/time.php") +
                                " failed: Timed out: no whole answer within 0.5 s");
  EXPECT_EQ(logs[1].second,
            "server time not received (Timed out: no whole answer within 0.5 s); local time used");
  // The address is static and outlives the test, while the server goes away with it.
  GameConstants_Pelmora::DATE_TIME_URL.clear();
}

// The exit page's image address comes from the remote configuration: only a web address is read.
TEST_F(HubTest, TheExitPageImageIsReadOnlyFromAWebAddress) {
  // The file really exists, so the missing texture comes from the check of the address and not
  // from a failed read.
  std::string png = data.Write("exit.png", "not read");
  PluginManager* hub = Hub();
  hub->set_enabled(false);
  auto* config = hub->gameObject().AddComponent<ServerDataHandler>();
  config->BaseData.ExitGame.gameLink = "file://" + png;
  hub->StartRoutine(hub->loadExitGameTexture());
  Frames(2);
  EXPECT_EQ(hub->gameExitTexture, nullptr);
  // The address is refused before any request is made, and the single error line quotes it in
  // full.
  EXPECT_TRUE(Events("http").empty());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "exit page image: 'file://" + png +
                             "' is not a web address (http or https); nothing read");
}

TEST_F(HubTest, TheUpdateDialogNeedsNetworkConfigurationBridgeAndADifferentVersion) {
  struct Case {
    const char* name;
    bool online, config, bridge;
    const char* version;
    bool dialog;
  } cases[] = {
      {"differs", true, true, true, "2.0", true},
      {"same version", true, true, true, "1.0", false},
      {"no version configured", true, true, true, "", false},
      {"case differs", true, true, true, "1.0 ", true},
      {"offline", false, true, true, "2.0", false},
      {"no configuration holder", true, false, true, "2.0", false},
      {"no native bridge", true, true, false, "2.0", false},
  };
  // One hub serves a whole run, so each case tears the fixture down and builds it again; otherwise
  // the second case's hub would be the surplus one. The row with "1.0 " shows that versions are
  // compared exactly: a trailing blank already makes a difference.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PluginManager* hub = Hub();
    if (c.config) {
      hub->gameObject().AddComponent<ServerDataHandler>()->BaseData.version.armv7 = c.version;
    }
    if (c.bridge) hub->gameObject().AddComponent<PelmoraLibHandler_Pelmora>();
    Frames();  // the bridge starts; the hub's own start-up is over (offline: no probe here)
    // The network is reported only after the frame, when the start-up has passed offline. The
    // dialog counted below can therefore come only from the direct call on the next line.
    hub->isInternetAvailable = c.online;
    hub->CheckGameUpdatedVersion();
    auto dialogs = Events("dialog");
    ASSERT_EQ(dialogs.size(), c.dialog ? 1u : 0u);
    if (c.dialog) {
      EXPECT_EQ(dialogs[0]["message"], "Please Update The Game To Latest Version");
      EXPECT_EQ(dialogs[0]["buttons"], (nlohmann::json{"Update", "Cancel"}));
      // The bridge notes the dialog's type, since the answer alone does not say which question it
      // belongs to.
      EXPECT_EQ(PelmoraLibHandler_Pelmora::Instance->nativeDialogType,
                NativeDialogType::UPDATEPOPUP);
    }
  }
}

TEST_F(HubTest, StoreLinksForRatingAndMoreGames) {
  PluginManager* hub = Hub();
  hub->MoreGames();  // no configuration holder: nothing
  auto* config = hub->gameObject().AddComponent<ServerDataHandler>();
  hub->RateUS();
  auto urls = Events("url");
  // One address for two calls: MoreGames without a holder opened nothing, and RateUS needs only
  // the app's own identifier.
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0]["url"], "market://details?id=" + engine::Application::identifier());

  // A value with a dot is a package id, checked and escaped; any other is a publisher's name,
  // escaped as a query value.
  struct Case {
    const char* target;
    const char* url;  // nullptr: nothing opened, an error line
  } cases[] = {
      {"com.pelmora.rollingsky", "market://details?id=com.pelmora.rollingsky"},
      {"Pelmora Games", "market://search?q=pub:Pelmora%20Games"},
      {"A&B #1?x=y", "market://search?q=pub:A%26B%20%231%3Fx%3Dy"},
      {"com.other.game&referrer=x y#frag", nullptr},
      {"javascript:alert(1).x", nullptr},
  };
  // The last two targets contain a dot and are therefore held to the form of a package id, which
  // '&', a blank, ':' or brackets break. Without a dot the same characters are allowed but
  // escaped: "A&B" goes out as A%26B, so it cannot add a parameter to the query.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    capture->ClearEvents();
    capture->ClearLogs();
    config->CommonData.MoreGames = c.target;
    hub->MoreGames();
    urls = Events("url");
    if (c.url) {
      ASSERT_EQ(urls.size(), 1u);
      EXPECT_EQ(urls[0]["url"], c.url);
      EXPECT_TRUE(Errors().empty());
    } else {
      EXPECT_TRUE(urls.empty());
      EXPECT_EQ(capture->ErrorsContaining("more games target"), 1);
    }
  }
  // Opening the rating page earlier did not count as a rating; the saved RATED preference decides.
  EXPECT_FALSE(hub->IsRated());
  engine::Prefs::SetString("RATED", "yes");
  EXPECT_TRUE(hub->IsRated());
}

class ToastTest : public HubTest {
 protected:
  // The panel hangs under a canvas of its own and rests at y = -250, out of view until a toast
  // lifts it to 250. The hub is given the panel by hand, and one frame lets both start before a
  // test shows a toast.
  void SetUp() override {
    HubTest::SetUp();
    hub = Hub();
    auto* canvas = engine::GameObject::Create("ToastCanvas");
    canvas->AddComponent<engine::RectTransform>();
    panel = engine::GameObject::Create("ToastPanel");
    panel->transform().SetParent(&canvas->transform(), false);
    rect = panel->AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition({0, -250});
    panel->AddComponent<ToastPopupScript>();
    auto* label = engine::GameObject::Create("ToastText");
    label->transform().SetParent(&panel->transform(), false);
    text = label->AddComponent<engine::Text>();
    hub->toastPopUp.Reset(panel);
    Frames();
  }
  float Y() const { return rect->anchoredPosition().y; }

  PluginManager* hub = nullptr;
  engine::GameObject* panel = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::Text* text = nullptr;
};

// At 60 frames a second the checks fall at 0.45, 1.05, 1.95 and 2.55 s. The rise begins at 0.5 s
// and the drop at 2 s, so each check lies just before a move starts or after it has ended.
TEST_F(ToastTest, TheToastRisesAfterHalfASecondAndDropsAwayAfterTwo) {
  hub->ShowToast("Coins Added");
  EXPECT_EQ(text->text(), "Coins Added");
  Frames(27);  // 0.45 s
  EXPECT_FLOAT_EQ(Y(), -250);
  Frames(36);  // 1.05 s
  EXPECT_FLOAT_EQ(Y(), 250);
  Frames(54);  // 1.95 s
  EXPECT_FLOAT_EQ(Y(), 250) << "still up until 2 s";
  Frames(36);  // 2.55 s
  EXPECT_FLOAT_EQ(Y(), -250);
  auto toasts = Events("toast");
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], (nlohmann::json{{"text", "Coins Added"}, {"native", false}}));
}

TEST_F(ToastTest, ASecondToastChangesTheTextAtOnceAndSlidesOverTheFirst) {
  hub->ShowToast("first");
  Frames(60);
  // The second toast comes at 1 s and does not cancel the first. Its rise is due at 1.5 s, the
  // first's drop at 2 s and its own drop at 3 s, so it is in view for less time than a toast shown
  // alone.
  hub->ShowToast("second");
  EXPECT_EQ(text->text(), "second");
  Frames(60);  // 2 s after the first: its drop starts, the second's rise has ended
  Frames(45);  // 2.75 s: the first's drop has taken the panel down under the second's text
  EXPECT_FLOAT_EQ(Y(), -250);
  // At 3.75 s the second's own drop is over too; the panel was down already and goes no lower.
  Frames(60);
  EXPECT_FLOAT_EQ(Y(), -250);
}

TEST_F(ToastTest, WithoutAPanelTheToastIsNativeAndWithoutABridgeItIsDropped) {
  // An empty panel reference sends the text to the bridge. With neither of them the toast is lost
  // without an event, so the single event counted later must be the native one.
  hub->toastPopUp.Reset();
  hub->ShowToast("dropped");
  EXPECT_TRUE(Events("toast").empty());
  hub->gameObject().AddComponent<PelmoraLibHandler_Pelmora>();
  Frames();
  hub->ShowToast("native");
  auto toasts = Events("toast");
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0]["text"], "native");
  EXPECT_EQ(toasts[0]["native"], true);
  // The label still exists in the scene, but a native toast does not touch it.
  EXPECT_EQ(text->text(), "");
}

TEST_F(ToastTest, APanelOrHubThatALaterSceneBringsRemovesItself) {
  auto* otherCanvas = engine::GameObject::Create("ToastCanvas 2");
  auto* otherPanel = engine::GameObject::Create("ToastPanel 2");
  otherPanel->transform().SetParent(&otherCanvas->transform(), false);
  otherPanel->AddComponent<ToastPopupScript>();

  engine::GameObject* services = engine::GameObject::Create("PluginManager");
  // The batch puts both components on the object before either wakes. The hub wakes first, finds
  // that one is already running and switches the object off, so the probe's turn never comes.
  // Added one by one, or in the other order, the probe could wake and claim its Instance.
  engine::Runtime::Get().BeginBatch();
  auto* second = services->AddComponent<PluginManager>();
  auto* probe = services->AddComponent<InternetHandler>();
  engine::Runtime::Get().EndBatch();
  EXPECT_EQ(PluginManager::Instance.get(), hub);
  EXPECT_FALSE(InternetHandler::Instance) << "the other services of that object never wake";
  EXPECT_FALSE(services->activeSelf());
  (void)second;
  (void)probe;
  // The objects are switched off at once but destroyed with the next frame. These references turn
  // false when their object is gone, which plain pointers could not tell.
  engine::Ref<engine::GameObject> otherKept(otherCanvas), servicesKept(services), panelKept(panel);
  Frames();
  // The parent goes together with the surplus panel, so nothing that must survive may share that
  // canvas.
  EXPECT_FALSE(otherKept) << "the later panel's parent is removed";
  EXPECT_FALSE(servicesKept);
  EXPECT_TRUE(panelKept);
  EXPECT_EQ(ToastPopupScript::Instance->gameObject().name(), "ToastPanel");
}

}  // namespace
