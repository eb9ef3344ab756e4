// The social network handler: start of the SDK, sign-in with read permissions, the picture and
// name requests and their answers, sharing the configured link, sign-out; answers that arrive on
// the SDK's own thread are handled on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/web_request.h"
#include "sdk/native/simulated_plugin.h"
#include "sdk/social/simulated_social.h"
#include "services/config/server_data_handler.h"
#include "tests/engine/image_files.h"
#include "tests/services/signin_fixture.h"
#include "tests/support/http_server.h"

namespace {

using Strings = std::vector<std::string>;
using nlohmann::json;

// This text is both the key under which the simulated SDK finds its answer and part of the
// expected event lines. It has to match the handler's request character for character, including
// the leading slash, which the name request does not have.
constexpr const char* kPicture = "/me/picture?g&width=128&height=128&redirect=false";
const std::string kGraphPicture = std::string("graph ") + kPicture;
const std::string kGraphName = "graph me?fields=name";

std::string EncodePng(int w, int h) {
  return imagetest::EncodePng(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 200));
}

class SocialHandlerTest : public SignInTest {
 protected:
  // Runs frames until `done` holds (file reads complete on a worker thread), at most ~2 s.
  template <class F>
  void FramesUntil(F done) {
    // The limit is 400 rounds of 5 ms, and running out of rounds is not reported here. The caller
    // has to check afterwards that the condition really came true.
    for (int i = 0; i < 400 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void Configure(const json& settings) { sdk::social::Simulated().Configure(settings); }
  // Answers to the two profile requests.
  static json Graph(json picture, json name) {
    return {{kPicture, std::move(picture)}, {"me?fields=name", std::move(name)}};
  }
};

// The answer to init comes a frame after the call, so isInitialized stays false until then and the
// activation waits for it. Once the flag is set, Initialize skips init and activates at once.
TEST_F(SocialHandlerTest, InitialisesTheSdkOnceAndActivatesTheApp) {
  FacebookHandler_Pelmora* social = Social();
  social->Initialize();
  EXPECT_EQ(SocialOps(), (Strings{"init"}));
  EXPECT_FALSE(social->isInitialized);
  Frames(1);
  EXPECT_EQ(SocialOps(), (Strings{"init", "init_result", "activate"}));
  EXPECT_TRUE(social->isInitialized);

  social->Initialize();  // already initialised: only the activation
  EXPECT_EQ(SocialOps(), (Strings{"init", "init_result", "activate", "activate"}));
}

TEST_F(SocialHandlerTest, ASignInAsksForReadPermissionsThenThePictureAndTheName) {
  Configure({{"user", {{"name", "Ann"}}},
             {"graph", Graph(json{{"data", {{"url", ""}}}}, json{{"name", "Ann Lee"}})}});
  FacebookHandler_Pelmora* social = Social();
  social->Login();
  Frames(1);
  auto logins = Events("social");
  ASSERT_GE(logins.size(), 2u);
  EXPECT_EQ(logins[1], (json{{"op", "login"},
                             {"permissions", {"public_profile", "email", "user_friends"}}}));
  // Without the app on the device the share dialog goes through the web, before anything else.
  EXPECT_EQ(logins[0], (json{{"op", "share_mode"}, {"mode", "web"}}));
  EXPECT_EQ(outcomes, (Strings{"FB authenticated 1", "FB share"}));
  Frames(1);
  EXPECT_EQ(SocialOps(), (Strings{"share_mode", "login", "login_result", kGraphPicture, kGraphName,
                                  "graph_result " + std::string(kPicture),
                                  "graph_result me?fields=name"}));
  EXPECT_EQ(outcomes, (Strings{"FB authenticated 1", "FB share", "FB name Ann Lee"}));
  EXPECT_EQ(social->userName, "Ann Lee");

  // Signed in already: no dialog, the same outcomes at once.
  outcomes.clear();
  capture->ClearEvents();
  social->Login();
  EXPECT_EQ(outcomes, (Strings{"FB authenticated 1", "FB share"}));
  EXPECT_EQ(SocialOps(), (Strings{"share_mode", kGraphPicture, kGraphName}));
}

TEST_F(SocialHandlerTest, TheSocialAppOnTheDeviceKeepsTheShareDialogAsItIs) {
  sdk::native::Simulated().Configure(json{{"installed", {"com.facebook.katana"}}});
  Social()->Login();
  // The sign-in answer is missing from the list because no frame has run since Login. The absence
  // of a share_mode line is the point: the installed app leaves the mode untouched.
  EXPECT_EQ(SocialOps(), (Strings{"login"}));
}

TEST_F(SocialHandlerTest, ARefusedOrFailedSignInSendsOnlyTheFailure) {
  for (const char* answer : {"cancel", "error"}) {
    SCOPED_TRACE(answer);
    Configure({{"login", answer}});
    outcomes.clear();
    capture->ClearEvents();
    Social()->Login();
    Frames(2);
    EXPECT_EQ(outcomes, (Strings{"FB failed"}));
    EXPECT_EQ(SocialOps(), (Strings{"share_mode", "login", "login_result"}));
  }
}

TEST_F(SocialHandlerTest, OfflineTheSignInStopsWithAToastAndOfflineAnswersFetchNothing) {
  hub->isInternetAvailable = false;
  Social()->Login();
  EXPECT_EQ(SocialOps(), (Strings{"share_mode"}));  // switched before the test of the network
  EXPECT_EQ(Toasts(), (Strings{"Internet Not Available"}));
  EXPECT_TRUE(outcomes.empty());

  // The network goes away while the dialog is open: signed in, but no profile requests.
  hub->isInternetAvailable = true;
  capture->ClearEvents();
  Social()->Login();
  hub->isInternetAvailable = false;
  Frames(2);
  EXPECT_EQ(outcomes, (Strings{"FB authenticated 1", "FB share"}));
  EXPECT_EQ(SocialOps(), (Strings{"share_mode", "login", "login_result"}));
}

TEST_F(SocialHandlerTest, AnswersOnTheSdkThreadReachTheEventsOnTheMainThread) {
  Configure({{"thread", "worker"}, {"graph", Graph(json{{"data", json::object()}}, json{{"name", "Bo"}})}});
  Social()->Login();
  Frames(10);  // the answers, then the main-thread queue's drains
  EXPECT_EQ(outcomes, (Strings{"FB authenticated 1", "FB share", "FB name Bo"}));
  // There is one flag for each outcome, in the same order. The picture answer here holds no
  // address, so no picture event follows and three outcomes are expected.
  EXPECT_EQ(onMainThread, (std::vector<bool>{true, true, true}));
}

// Graph answers that carry an error or lack what they should hold are an error line each and
// send nothing; a picture answer without an address downloads nothing.
TEST_F(SocialHandlerTest, GraphAnswersThatHoldNoNameOrPictureSendNothing) {
  struct Case {
    const char* what;
    json picture, name;
    std::string pictureLine, nameLine;
  } cases[] = {
      {"errors", json{{"error", "picture refused"}}, json{{"error", "name refused"}},
       "picture refused", "name refused"},
      {"no url, no name", json{{"data", {{"width", 128}}}}, json{{"id", "7"}},
       "Facebook picture answer holds no picture address; no picture loaded",
       "Facebook name answer holds no name; no name loaded"},
      {"no data, a number", json{{"url", "x"}}, json{{"name", 5}},
       "Facebook picture answer holds no picture address; no picture loaded",
       "Facebook name answer holds no name; no name loaded"},
      {"malformed", "{\"data\": ", "not json",
       "Facebook picture answer holds no picture address; no picture loaded",
       "Facebook name answer holds no name; no name loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Configure({{"logged_in", true}, {"graph", Graph(c.picture, c.name)}});
    capture->ClearLogs();
    capture->ClearEvents();
    outcomes.clear();
    Social()->Login();
    Frames(3);
    EXPECT_EQ(outcomes, (Strings{"FB authenticated 1", "FB share"}));
    EXPECT_EQ(Errors(), (Strings{c.pictureLine, c.nameLine}));
    EXPECT_TRUE(Events("http").empty());
  }
}

TEST_F(SocialHandlerTest, APictureAddressIsDownloadedAndSentAsASpriteOverTheWholeImage) {
  testsupport::HttpServer server;
  ASSERT_TRUE(server.running());
  server.Answer("/me.png", EncodePng(4, 3));
  Configure(
      {{"logged_in", true},
       {"graph", Graph(json{{"data", {{"url", server.Url("/me.png")}}}}, json{{"name", "Cy"}})}});
  Social()->Login();
  FramesUntil([&] { return !pictures.empty(); });
  ASSERT_EQ(pictures.size(), 1u);
  engine::Sprite* sprite = pictures[0];
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture(), nullptr);
  EXPECT_EQ(sprite->rect(), engine::Rect(0, 0, 4, 3));
  EXPECT_EQ(sprite->pivot().x, 0);
  EXPECT_EQ(sprite->pivot().y, 0);
  EXPECT_EQ(sprite->texture()->width(), 4);

  // A picture that cannot be downloaded: no event and no error line.
  Configure(
      {{"logged_in", true},
       {"graph", Graph(json{{"data", {{"url", server.Url("/gone.png")}}}}, json{{"name", "Cy"}})}});
  pictures.clear();
  capture->ClearLogs();
  capture->ClearEvents();
  Social()->Login();
  Frames(2);  // the answers: the download starts
  FramesUntil([] { return engine::net::CurrentActivity().unfinished == 0; });
  Frames(2);
  EXPECT_EQ(Events("http").size(), 1u);
  EXPECT_TRUE(pictures.empty());
  EXPECT_TRUE(Errors().empty());
}

// The picture address comes from the network's answer: only a web address is fetched, never a
// file of the device, however it is written.
TEST_F(SocialHandlerTest, APictureAddressThatIsNoWebAddressIsAnErrorAndNothingIsRead) {
  std::string png = data.Write("me.png", EncodePng(4, 3));
  for (const std::string& url :
       std::vector<std::string>{"file://" + png, "jar:file:///app.apk!/assets/me.png", png,
                                std::string("FILE://") + png, std::string("http:///etc/passwd")}) {
    SCOPED_TRACE(url);
    Configure({{"logged_in", true},
               {"graph", Graph(json{{"data", {{"url", url}}}}, json{{"name", "Cy"}})}});
    pictures.clear();
    capture->ClearLogs();
    capture->ClearEvents();
    Social()->Login();
    Frames(3);
    EXPECT_EQ(outcomes.back(), "FB name Cy") << "the rest of the sign-in goes on";
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].find("Facebook picture: '" + url + "'"), 0u) << Errors()[0];
    EXPECT_NE(Errors()[0].find("; nothing read"), std::string::npos) << Errors()[0];
    EXPECT_TRUE(Events("http").empty());
    EXPECT_EQ(engine::net::CurrentActivity().unfinished, 0u);
    EXPECT_TRUE(pictures.empty());
  }
}

// Handlers subscribe and unsubscribe from several threads while the main thread raises: no
// handler that stays subscribed is lost.
TEST(SocialEventsTest, TheEventsTakeSubscribersFromAnyThread) {
  using FB = FacebookHandler_Pelmora;
  // The event belongs to the class and outlives each test, so handlers from earlier tests may
  // still be subscribed. The end of the test is therefore compared with this count and not with
  // zero.
  const size_t before = FB::FacebookLoadName.size();  // handlers of earlier tests
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  // Each thread appends only to its own list, so the lists need no lock. Resizing the outer vector
  // while the threads run would break that.
  std::vector<std::vector<int>> kept(8);
  std::atomic<bool> done{false};
  std::thread raiser([&] {
    while (!done) FB::FacebookLoadName.Raise("x");
  });
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        int token = FB::FacebookLoadName.Subscribe([&](std::string) { ++calls; });
        // Odd rounds give their handler back and even rounds keep it, so each thread keeps 100 of
        // its 200 and the eight together keep 800.
        if (i % 2) {
          FB::FacebookLoadName.Unsubscribe(token);
        } else {
          kept[t].push_back(token);
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  // The raiser is stopped only after all subscribers have finished, so raising overlaps with the
  // whole of their work. The counter is reset once no other thread is left, and the single Raise
  // that follows must then reach each kept handler exactly once.
  done = true;
  raiser.join();
  calls = 0;
  FB::FacebookLoadName.Raise("y");
  EXPECT_EQ(calls, 8 * 100);
  // The kept handlers refer to the local counter, so they must be removed before the test returns.
  // A later Raise would otherwise write to a variable that no longer exists.
  for (auto& tokens : kept)
    for (int token : tokens) FB::FacebookLoadName.Unsubscribe(token);
  EXPECT_EQ(FB::FacebookLoadName.size(), before);
}

TEST(PictureAddressTest, TheAddressUnderData) {
  EXPECT_EQ(FacebookHandler_Pelmora::DeserializePictureUrl(
                R"({"data": {"height": 128, "url": "https://pics.example/1.jpg"}})"),
            "https://pics.example/1.jpg");
  // Text that is no object, a "data" that is no object and a "url" that is no string all give an
  // empty result and no exception, so the caller has one case to test for.
  for (const char* answer : {"", "[]", "{}", R"({"data": []})", R"({"data": {"url": 3}})"})
    EXPECT_EQ(FacebookHandler_Pelmora::DeserializePictureUrl(answer), "") << answer;
}

TEST_F(SocialHandlerTest, SharesTheConfiguredLinkAndLogsACancelledOrFailedShare) {
  FacebookHandler_Pelmora* social = Social();
  social->FacebookshareMainThread();  // no configuration holder yet
  EXPECT_TRUE(SocialOps().empty());

  auto* config = services->AddComponent<ServerDataHandler>();
  config->BaseData.Share.FacebookShare = "https://share.example/ball";
  Configure({{"share", {"success", "cancel", "error"}}});
  for (int i = 0; i < 3; ++i) social->FacebookshareMainThread();
  Frames(1);
  auto shares = Events("social");
  ASSERT_EQ(shares.size(), 6u);
  EXPECT_EQ(shares[0], (json{{"op", "share"},
                             {"url", "https://share.example/ball"},
                             {"title", ""},
                             {"description", ""},
                             {"photo", ""}}));
  EXPECT_EQ(Errors(), (Strings{"Facebook share cancelled", "Share failed"}));

  config->BaseData.Share.FacebookShare.clear();
  capture->ClearEvents();
  social->FacebookshareMainThread();
  EXPECT_TRUE(SocialOps().empty());
}

// Signing out first asks whether a user is signed in, so the first call sends nothing to the SDK
// and only the second one logs out.
TEST_F(SocialHandlerTest, SignOutLogsOutOnlyASignedInUser) {
  Social()->SignOut();
  EXPECT_TRUE(SocialOps().empty());
  Configure({{"logged_in", true}});
  Social()->SignOut();
  EXPECT_EQ(SocialOps(), (Strings{"logout"}));
}

}  // namespace
