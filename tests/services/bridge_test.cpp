// The native bridge: plug-in calls and answers, the alert dialogs, the exit web view, sharing, the
// back-key stack with its pages (the exit page and the language page) and store links.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "services/bridge/exit_game_page.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/bridge/stack_manager.h"
#include "services/bridge/store_link.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/localisation/language_handler.h"
#include "services/localisation/language_selection.h"
#include "services/localisation/text_reader.h"
#include "services/save/game_data_handler.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;

// Each key is the English text itself. The language index counts the columns after Key, so index 1
// is French and "Yes" becomes "Oui".
constexpr const char* kTable =
    "Key\tEnglish\tFrench\n"
    "Do you want to exit\tDo you want to exit\tVoulez-vous quitter ?\n"
    "Yes\tYes\tOui\n"
    "No\tNo\tNon\n"
    "Internet Not Available\tInternet Not Available\tInternet non disponible\n"
    "Facebook App Not Installed\tFacebook App Not Installed\tFacebook n'est pas installée\n";

// The start scene's services on one object, as the hub's object carries them; the hub itself
// stays switched off (no start-up) and is told by each test whether the device is online.
class Bridge : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The table is on disk before the TextReader is added further down, so the reader can find it
    // when it starts.
    data.Write("resources/MultiLanguageData.tsv", kTable);
    Scenes({{"Start", "[]"}, {"Next", "[]"}});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
    // The services are added as one batch and their fields are filled in before it ends, so
    // NextScene and appDetailsAddress are in place by the time the frame below runs.
    engine::Runtime::Get().BeginBatch();
    hub = AddIdleHub();
    GameObject* g = &hub->gameObject();
    hub->NextScene = "Next";
    bridge = g->AddComponent<PelmoraLibHandler_Pelmora>();
    bridge->appDetailsAddress = "https://store.example/details?id=";
    stack = g->AddComponent<StackManager>();
    config = g->AddComponent<ServerDataHandler>();
    // With this component disabled, the tests write BaseData and CommonData directly as their
    // configuration.
    config->set_enabled(false);
    save = g->AddComponent<GameDataHandler>();
    g->AddComponent<Localization::TextReader>();
    engine::Runtime::Get().EndBatch();
    Frames(1);  // the bridge and the services save start
  }

  // The `native` lines' methods, in order.
  std::vector<std::string> NativeCalls() const {
    std::vector<std::string> out;
    // The plug-in's answers are traced as `native` lines too, marked by an `answer` field. Leaving
    // them out keeps only the calls made to the plug-in.
    for (const auto& e : Events("native"))
      if (!e.contains("answer")) out.push_back(e["method"]);
    return out;
  }
  int Dialogs() const { return static_cast<int>(Events("dialog").size()); }
  std::vector<std::string> Urls() const {
    std::vector<std::string> out;
    for (const auto& e : Events("url")) out.push_back(e["url"]);
    return out;
  }
  // Press and release get a frame each, so two calls in a row count as two separate presses and
  // not as one held key.
  void PressBack() {
    engine::Input::FeedKey(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::FeedKey(engine::KeyCode::Escape, false);
    Frames(1);
  }

  PluginManager* hub = nullptr;
  PelmoraLibHandler_Pelmora* bridge = nullptr;
  StackManager* stack = nullptr;
  ServerDataHandler* config = nullptr;
  GameDataHandler* save = nullptr;
};

TEST_F(Bridge, StartingCreatesThePluginTellsItWhereToAnswerAndMakesTheChannel) {
  // The size is asserted first because the checks below index the list directly.
  auto native = Events("native");
  ASSERT_GE(native.size(), 3u);
  EXPECT_EQ(native[0]["method"], "new");
  EXPECT_EQ(native[0]["class"], "com.pelmora.nativefunctionalities.MainActivity");
  EXPECT_EQ(native[1], (nlohmann::json{{"method", "Initilize"}, {"args", {"PluginManager"}}}));
  EXPECT_EQ(native[2]["args"],
            (nlohmann::json{"channel name", "channel_description", "channel_id"}));
  EXPECT_EQ(bridge->GetArchitecture(), "AAR");
  EXPECT_TRUE(Errors().empty());
}

// ---- the back key ----

TEST_F(Bridge, TheBackKeyRunsOnlyTheTopActionAndLeavesTheStackToThePage) {
  std::vector<std::string> ran;
  auto lower = std::make_shared<CallMethod>();
  lower->MethodType = MethodType::PARAMETERIZED;
  lower->parameter = "settings";
  lower->function = [&](const std::string& p) { ran.push_back("lower " + p); };
  auto upper = std::make_shared<CallMethod>();
  // This kind of action receives an object instead of a string: one named BTN_BACK that exists
  // only for the call, as the Find below confirms.
  upper->MethodType = MethodType::GAMEOBJECTPARAM;
  upper->functionGameObject = [&](GameObject* button) { ran.push_back("upper " + button->name()); };
  stack->Push(lower);
  stack->Push(upper);

  PressBack();
  EXPECT_EQ(ran, std::vector<std::string>{"upper BTN_BACK"});
  // The press runs the action but removes nothing. A page's own close action has to pop its entry,
  // or the same action would run again on the next press.
  EXPECT_EQ(stack->pages.size(), 2u);
  EXPECT_EQ(GameObject::Find("BTN_BACK"), nullptr) << "the made object is gone after the call";
  stack->Pop();  // the upper page closes itself
  PressBack();
  EXPECT_EQ(ran, (std::vector<std::string>{"upper BTN_BACK", "lower settings"}));
  // One entry is still on the stack at the second press, so the exit dialog is never reached.
  EXPECT_EQ(Dialogs(), 0);
}

TEST_F(Bridge, WithNoPageOpenTheConfigurationChoosesWhatTheBackKeyDoes) {
  // Each row presses the back key twice. Online, type 0 gives a dialog per press, type 1 opens and
  // then hides the web view, and the other values do nothing here; offline, type 1 gives dialogs
  // as well.
  struct Case {
    bool online;
    int exitPageAdType;
    int dialogsAfterTwoPresses;
    std::vector<std::string> webViewCalls;
  } cases[] = {
      {false, 1, 2, {}},  // offline: the exit dialog whatever the configuration says
      {true, 0, 2, {}},
      {true, 1, 0, {"showWebView", "hideWebView"}},  // alternate presses open and hide
      {true, 2, 0, {}},                              // the bridge's exit page: nothing here
      {true, 7, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("online " + std::to_string(c.online) + ", type " +
                 std::to_string(c.exitPageAdType));
    // Dialogs() and NativeCalls() count everything captured, so each row has to start from an
    // empty list.
    capture->ClearEvents();
    hub->isInternetAvailable = c.online;
    config->BaseData.exitPageAdType = c.exitPageAdType;
    // The alternation depends on this flag. Resetting it makes the first press of each row an
    // opening one.
    bridge->isWebViewShown = false;
    PressBack();
    // This answers the dialog that the press may have shown before the next press comes. In the
    // web view rows there is no dialog, and the answer must not add or remove a web view call.
    bridge->AlertCallback("no");
    PressBack();
    bridge->AlertCallback("no");
    EXPECT_EQ(Dialogs(), c.dialogsAfterTwoPresses);
    std::vector<std::string> webView;
    for (const std::string& m : NativeCalls())
      if (m.find("WebView") != std::string::npos) webView.push_back(m);
    EXPECT_EQ(webView, c.webViewCalls);
  }
}

TEST_F(Bridge, TheExitDialogStopsTimeAndSoundAndAnyAnswerButYesRestoresBoth) {
  LanguageHandler::SetCurrentLanguageIndex(1);
  // Only "yes" quits; "later" stands for an unexpected answer, and "No" differs from "no" in case.
  for (const char* answer : {"no", "later", "No"}) {
    SCOPED_TRACE(answer);
    // An answer sets the time scale to 1 instead of putting back the earlier value: a game paused
    // at 0 runs at 1 afterwards.
    engine::Time::SetTimeScale(0);  // the game was paused before
    bridge->OnBackKey();
    // Events pile up over the loop, so back() is the dialog just shown. The assert keeps back()
    // from being called on an empty list.
    ASSERT_FALSE(Events("dialog").empty());
    EXPECT_EQ(Events("dialog").back()["message"], "Voulez-vous quitter ?");
    EXPECT_EQ(Events("dialog").back()["buttons"], (nlohmann::json{"Oui", "Non"}));
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    bridge->AlertCallback(answer);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_FALSE(engine::Runtime::Get().quitRequested());
  }
  // The "yes" case comes last because the quit request is not reset within this test and would
  // spoil the EXPECT_FALSE in the loop.
  bridge->OnBackKey();
  bridge->AlertCallback("yes");
  EXPECT_TRUE(engine::Runtime::Get().quitRequested());
}

// ---- dialogs ----

TEST_F(Bridge, ARateDialogAnsweredYesOpensTheStoreAndMarksTheGameRated) {
  // The save must exist before isRated is read through it.
  ASSERT_TRUE(save->GameData);
  bridge->ShowAlertDialog("Please Rate this game", "Rate US", "Cancel",
                          NativeDialogType::RATEPOPUP);
  bridge->AlertCallback("no");
  EXPECT_TRUE(Urls().empty());
  EXPECT_FALSE(save->GameData->isRated);
  // No new dialog is shown before this answer, so the RATEPOPUP type has to outlive the "no"
  // above. An update dialog differs: there "no" sets the type back to NONE.
  bridge->AlertCallback("yes");
  EXPECT_EQ(Urls(), std::vector<std::string>{"market://details?id=com.pelmora.ballgame"});
  EXPECT_TRUE(save->GameData->isRated);
}

TEST_F(Bridge, TheUpdateDialogGoesOnWithStartUpOnNoOrWhenTheAppComesBackFromTheStore) {
  bridge->ShowAlertDialog("Please Update The Game To Latest Version", "Update", "Cancel",
                          NativeDialogType::UPDATEPOPUP);
  bridge->AlertCallback("yes");
  EXPECT_EQ(Urls().size(), 1u);
  // After "yes" the type stays set while the player is in the store. It is what tells the coming
  // resume to go on with start-up.
  EXPECT_EQ(bridge->nativeDialogType, NativeDialogType::UPDATEPOPUP);
  // The pair plays leaving for the store and coming back. The resume clears the type and asks for
  // the next scene, which is active one frame later.
  engine::Runtime::Get().SendPause(true);
  engine::Runtime::Get().SendPause(false);
  EXPECT_EQ(bridge->nativeDialogType, NativeDialogType::NONE);
  Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Next");

  bridge->ShowAlertDialog("Please Update The Game To Latest Version", "Update", "Cancel",
                          NativeDialogType::UPDATEPOPUP);
  bridge->AlertCallback("no");
  EXPECT_EQ(bridge->nativeDialogType, NativeDialogType::NONE);
  // The count is still the 1 from the first dialog, so "no" goes on without opening the store.
  EXPECT_EQ(Urls().size(), 1u);
}

// ---- web view and store links ----

TEST_F(Bridge, WebViewAnswersCloseHideRateOrOpenAPackageThatHasTheFormOfOne) {
  // The web view opens only online, so the flag has to be set before ShowWebView.
  hub->isInternetAvailable = true;
  bridge->ShowWebView();
  bridge->WebViewCallback("no");
  EXPECT_FALSE(bridge->isWebViewShown);
  bridge->WebViewCallback("rateit");
  bridge->WebViewCallback("com.pelmora.other_game2");
  // Any answer that is not one of the known words is taken as a package id and must have the form
  // of one before it becomes part of a store address. These eight fail that check, through an
  // extra parameter, a scheme, a missing dot, an empty part, a slash, a line break or no text at
  // all.
  for (const char* bad : {"com.x&id=evil", "javascript:alert(1)", "nodots", "a..b", ".a.b",
                          "com.x/../y", "com.x\ny", ""})
    bridge->WebViewCallback(bad);
  EXPECT_EQ(Urls(), (std::vector<std::string>{"market://details?id=com.pelmora.ballgame",
                                              "market://details?id=com.pelmora.other_game2"}));
  // One error for each of the eight refused strings, and none for the answers before them.
  EXPECT_EQ(Errors().size(), 8u);
  EXPECT_FALSE(engine::Runtime::Get().quitRequested());
  bridge->WebViewCallback("close");
  EXPECT_TRUE(engine::Runtime::Get().quitRequested());
  bool written = false;
  for (const auto& e : Events("file")) written = written || e["path"] == "GameData.dat";
  EXPECT_TRUE(written) << "the services save is written before quitting";
}

TEST_F(Bridge, TheWebViewStaysShutOfflineAndInTheScenesWithoutIt) {
  bridge->ShowWebView();  // offline
  Scenes({{"BaseScene", "[]"}, {"SampleScene", "[]"}});
  // From here on the device is online, so only the scene name can keep the web view shut. The
  // bridge is still called after both scene loads, so its object has to outlive a change of scene.
  hub->isInternetAvailable = true;
  for (const char* scene : {"BaseScene", "SampleScene"}) {
    engine::SceneManager::LoadScene(scene);
    Frames(1);
    bridge->ShowWebView();
  }
  for (const std::string& m : NativeCalls()) EXPECT_NE(m, "showWebView");
  EXPECT_FALSE(bridge->isWebViewShown);
}

// The exit web page's address comes from the configuration: only a web address is opened.
TEST_F(Bridge, TheExitWebPageOpensOnlyAWebAddress) {
  // This flag makes LoadWebView take Portrait_Link, the field each row fills in.
  hub->isPotraitGame = true;
  struct Case {
    const char* link;
    bool opened;
  } cases[] = {
      {"https://www.pelmora.example/exit.html", true},
      {"file:///data/data/com.pelmora.ballgame/files/GameData.dat", false},
      {"jar:file:///app.apk!/assets/BaseData.txt", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    capture->ClearEvents();
    capture->ClearLogs();
    config->CommonData.ExitPage.Portrait_Link = c.link;
    // LoadWebView is called directly, without the back key or the configured page type, so only
    // the link decides the outcome.
    bridge->LoadWebView();
    std::vector<nlohmann::json> shown;
    for (const auto& e : Events("native"))
      if (e["method"] == "showWebView") shown.push_back(e["args"]);
    if (c.opened) {
      EXPECT_EQ(shown, (std::vector<nlohmann::json>{{c.link, "PluginManager"}}));
      EXPECT_TRUE(Errors().empty());
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(Errors(), std::vector<std::string>{"exit web page: '" + std::string(c.link) +
                                                   "' is not a web address (http or https); "
                                                   "not opened"});
    }
  }
}

TEST(StoreLink, APackageIdIsLettersDigitsAndUnderscoresInTwoOrMoreDottedParts) {
  // These are the edges of what is accepted: "A.B" has the fewest parts, one capital letter each,
  // and "_._" shows that a part may be a lone underscore.
  for (const char* good : {"com.whatsapp", "com.pelmora.ball_game2", "A.B", "_._"})
    EXPECT_TRUE(store_link::IsPackageId(good)) << good;
  // The list covers no text, a single part, an empty part at the end, start or middle, and
  // characters outside the allowed set, including a non-ASCII letter.
  for (const char* bad : {"", "whatsapp", "com.", ".com", "com..x", "com.what sapp",
                          "com.x?id=1", "com.x%41", "com.über"})
    EXPECT_FALSE(store_link::IsPackageId(bad)) << bad;
}

// ---- sharing ----

TEST_F(Bridge, SharingNeedsTheNetworkAndAMissingAppIsATranslatedToast) {
  LanguageHandler::SetCurrentLanguageIndex(1);
  config->BaseData.Share.FacebookShare = "https://share.example/fb";
  // Offline, this call yields just the translated "not available" toast; no share reaches the
  // plug-in, so the list below holds two shares for three calls.
  bridge->NativeSharing(NativeShare::FACEBOOK);  // offline
  hub->isInternetAvailable = true;
  bridge->NativeSharing(NativeShare::FACEBOOK);
  // The common share names no app. Its one argument is appDetailsAddress followed by the app's own
  // package id.
  bridge->NativeSharing(NativeShare::COMMON);
  Frames(1);  // the plug-in answers that the app is missing
  // An app the bridge has no message for adds no toast, which is why the list below ends with the
  // Facebook one.
  bridge->OnShareAppNotFound("com.unknown.app");
  std::vector<std::string> toasts;
  for (const auto& e : Events("toast")) toasts.push_back(e["text"]);
  EXPECT_EQ(toasts, (std::vector<std::string>{"Internet non disponible",
                                              "Facebook n'est pas installée"}));
  std::vector<nlohmann::json> shares;
  for (const auto& e : Events("native"))
    if (std::string(e["method"]).find("Share") != std::string::npos && !e.contains("answer"))
      shares.push_back(e["args"]);
  EXPECT_EQ(shares, (std::vector<nlohmann::json>{
                        {"com.facebook.katana", "https://share.example/fb"},
                        {"https://store.example/details?id=com.pelmora.ballgame"}}));
}

// ---- pages on the stack ----

TEST_F(Bridge, TheExitPagePushesItsCloseActionOnceAndTheBackKeyClosesIt) {
  GameObject* page = GameObject::Create("ExitPage");
  auto* exit = page->AddComponent<ExitGamePage>();
  // Adding the component has already enabled the page once. Switching it off and on enables it
  // again, and the direct OnEnable call is a further time; one entry must remain, or closing the
  // page would leave stale actions for later back presses.
  page->SetActive(false);
  page->SetActive(true);
  exit->OnEnable();  // enabled again without closing
  EXPECT_EQ(stack->pages.size(), 1u);
  PressBack();
  EXPECT_FALSE(page->activeSelf());
  EXPECT_TRUE(stack->pages.empty());
  EXPECT_EQ(Dialogs(), 0);
  config->BaseData.ExitGame.gamePackage = "com.pelmora.promoted";
  exit->openExitgameURL();
  // A full address is not a package id, so this call opens nothing and the list below keeps only
  // the first link.
  config->BaseData.ExitGame.gamePackage = "market://x";
  exit->openExitgameURL();
  EXPECT_EQ(Urls(), std::vector<std::string>{"market://details?id=com.pelmora.promoted"});
}

TEST_F(Bridge, APageGoneWhileOpenLeavesTheStackAtTheNextBackKey) {
  GameObject* page = GameObject::Create("ExitPage");
  page->AddComponent<ExitGamePage>();
  ASSERT_EQ(stack->pages.size(), 1u);
  engine::DestroyImmediate(page);  // its scene went away
  // This press is used up by dropping the entry of the destroyed page: it must neither call into
  // that page nor open a dialog.
  PressBack();
  EXPECT_TRUE(stack->pages.empty());
  EXPECT_EQ(Dialogs(), 0);
  PressBack();
  EXPECT_EQ(Dialogs(), 1) << "with the stack empty the back key leads to the exit dialog";
}

TEST_F(Bridge, TheLanguagePageHighlightsTheCurrentLanguageAndClosesByTheBackKey) {
  auto* handler = GameObject::Create("Handler")->AddComponent<LanguageHandler>();
  (void)handler;
  auto* texture = engine::Assets::Add(std::make_unique<engine::Texture2D>(1, 1));
  // Both sprites show the same part of one texture, because the checks compare pointers and never
  // pixels.
  engine::Sprite* normal = engine::Sprite::Create(texture, {0, 0, 1, 1}, {0.5f, 0.5f});
  engine::Sprite* lit = engine::Sprite::Create(texture, {0, 0, 1, 1}, {0.5f, 0.5f});

  engine::Runtime::Get().BeginBatch();
  GameObject* page = GameObject::Create("LanguagePage");
  GameObject* board = GameObject::Create("Board");
  board->transform().SetParent(&page->transform());
  std::vector<engine::Image*> buttons;
  // A button's place among Board's children is its language index, so the order of creation
  // matters: child 0 is English and child 1 French.
  for (int i = 0; i < 2; ++i) {
    GameObject* b = GameObject::Create("Language" + std::to_string(i));
    b->transform().SetParent(&board->transform());
    buttons.push_back(b->AddComponent<engine::Image>());
  }
  auto* selection = page->AddComponent<LanguageSelection>();
  // Board and the two sprites are set before the batch ends. The checks right after EndBatch run
  // no frame, so the highlight and the push onto the stack have happened by then and need these
  // fields.
  selection->Board = &board->transform();
  selection->normaltx = normal;
  selection->hilighttx = lit;
  engine::Runtime::Get().EndBatch();

  EXPECT_EQ(buttons[0]->sprite(), lit);
  EXPECT_EQ(buttons[1]->sprite(), normal);
  EXPECT_EQ(stack->pages.size(), 1u);
  // The choice takes effect at once: the stored index and both sprites change within this call,
  // while the page stays open until the back key.
  selection->OnLanguageSelect(1);
  EXPECT_EQ(engine::Prefs::GetInt("LanguageIndex"), 1);
  EXPECT_EQ(buttons[0]->sprite(), normal);
  EXPECT_EQ(buttons[1]->sprite(), lit);
  PressBack();
  EXPECT_FALSE(page->activeSelf());
  EXPECT_TRUE(stack->pages.empty());
}

}  // namespace
