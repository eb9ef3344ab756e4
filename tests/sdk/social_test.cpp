/*
 * Runs the simulated social service and checks both the results its callers get and the lines it
 * traces. A test usually configures the planned answers first, then makes calls whose callbacks
 * store the results in locals, and advances time before reading them. A plan given as a list is
 * used up one answer per call, in call order. A login planned to wait stays open until a fired
 * step answers it.
 */
#include "fixture.h"
#include "sdk/social/simulated_social.h"

using namespace sdk_test;
using namespace sdk::social;

namespace {
class SocialTest : public SdkTest {};
const std::vector<std::string> kPermissions = {"public_profile", "email", "user_friends"};
}  // namespace

TEST_F(SocialTest, InitAnswersLaterAndActivationIsTraced) {
  bool done = false;
  EXPECT_FALSE(Get().IsInitialized());
  Get().Init([&] {
    // Activating from inside the callback puts "activate" after "init_result" in the trace, which
    // the last check relies on.
    done = true;
    Get().ActivateApp();
  });
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(Get().IsInitialized());
  EXPECT_EQ(Field("social", "op"), (std::vector<std::string>{"init", "init_result", "activate"}));
}

TEST_F(SocialTest, LoginAnswersAsPlanned) {
  sdk::Configure(
      {{"social", {{"login", {"cancel", "error", "success"}}, {"user", {{"id", "42"}}}}}});
  std::vector<LoginResult> got;
  for (int i = 0; i < 3; ++i) {
    // Each round takes the next planned answer: cancel, error, then success. Only the third one,
    // at i == 2, logs the user in.
    Get().LogInWithReadPermissions(kPermissions, [&](const LoginResult& r) { got.push_back(r); });
    Frames(1);
    EXPECT_EQ(Get().IsLoggedIn(), i == 2);
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0].cancelled);
  EXPECT_FALSE(got[1].error.empty());
  EXPECT_EQ(got[2].userId, "42");
  EXPECT_EQ(got[2].grantedPermissions, kPermissions);
  EXPECT_EQ(Lines("social").at(0).fields["permissions"], json(kPermissions));
  // A login writes two lines, the request and its answer. The request has no result and shows up
  // as an empty text, so the outcomes stand at every second place.
  EXPECT_EQ(Field("social", "result"),
            (std::vector<std::string>{"", "cancel", "", "error", "", "success"}));
  Get().LogOut();
  EXPECT_FALSE(Get().IsLoggedIn());
}

TEST_F(SocialTest, LoginThatWaitsIsAnsweredByAStep) {
  sdk::Configure({{"social", {{"login", "wait"}, {"thread", "worker"}}}});
  // The optional tells "no answer yet" apart from an answer whose fields are all at their
  // defaults.
  std::optional<LoginResult> got;
  std::thread::id where;
  Get().LogInWithReadPermissions(kPermissions, [&](const LoginResult& r) {
    got = r;
    where = std::this_thread::get_id();
  });
  Frames(10);
  EXPECT_FALSE(got);
  // The step only releases the waiting call. The answer still comes with the next frame and on the
  // configured worker thread.
  EXPECT_TRUE(sdk::Fire({{"social", {{"event", "login"}, {"answer", "cancel"}}}}));
  Frames(1);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->cancelled);
  EXPECT_NE(where, mainThread);
  EXPECT_FALSE(sdk::Fire({{"social", {{"event", "login"}}}})) << "nothing waits any more";
  EXPECT_TRUE(Logged("no login call is waiting"));
}

TEST_F(SocialTest, GraphAnswersArePerPath) {
  sdk::Configure({{"social",
                   {{"latency", 0.25},
                    {"graph",
                     {{"me?fields=name", {{"name", "Ann"}}},
                      {"/me/picture", {{"error", "picture failed"}}},
                      {"broken", "{not json"}}}}}});
  std::map<std::string, GraphResult> got;
  // The path is captured by value because the loop variable is gone by the time the answers
  // arrive.
  for (std::string path : {"me?fields=name", "/me/picture", "broken", "unknown"})
    Get().GraphGet(path, [&got, path](const GraphResult& r) { got[path] = r; });
  Seconds(0.2);
  EXPECT_TRUE(got.empty());
  // 0.2 s + 0.05 s reaches the configured latency of 0.25 s, and all four answers come due
  // together.
  Seconds(0.05);
  ASSERT_EQ(got.size(), 4u);
  // The planned value decides the form of the answer: an object comes back as JSON text, an object
  // with "error" as a failure, and a plain text unchanged even if it is not valid JSON. A path
  // without a plan gets an error.
  EXPECT_EQ(json::parse(got["me?fields=name"].rawResult)["name"], "Ann");
  EXPECT_EQ(got["/me/picture"].error, "picture failed");
  EXPECT_EQ(got["broken"].rawResult, "{not json");
  EXPECT_FALSE(got["unknown"].error.empty());
  EXPECT_EQ(Field("social", "path")[0], "me?fields=name");
}

TEST_F(SocialTest, ShareLinkAnswersAndModeIsTraced) {
  sdk::Configure({{"social", {{"share", {"error", "success"}}}}});
  Get().SetShareDialogMode(ShareDialogMode::Web);
  std::vector<ShareResult> got;
  // Both calls are made before any frame runs, so the planned answers must be matched to them by
  // call order.
  for (int i = 0; i < 2; ++i)
    Get().ShareLink("https://example.org/game", "", "", "",
                    [&](const ShareResult& r) { got.push_back(r); });
  Frames(1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].error.empty());
  EXPECT_TRUE(got[1].error.empty() && !got[1].cancelled);
  // Setting the mode writes a line of its own, which puts the first share at index 1.
  EXPECT_EQ(Lines("social").at(0).fields["mode"], "web");
  EXPECT_EQ(Lines("social").at(1).fields["url"], "https://example.org/game");
}

TEST_F(SocialTest, AppEventsAreAnalyticsLinesOnlyOnceInitialised) {
  Get().LogAppEvent("level_complete_3", 1.0f, {});
  EXPECT_TRUE(Lines("analytics").empty());
  EXPECT_TRUE(Logged("before initialisation"));
  // This setting makes the service count as initialised without a call to Init.
  sdk::Configure({{"social", {{"initialized", true}}}});
  Get().LogAppEvent("LC_page", 1.0f, {{"LC_page", 12}});
  auto l = Lines("analytics").at(0).fields;
  EXPECT_EQ(l["kind"], "social");
  EXPECT_EQ(l["name"], "LC_page");
  EXPECT_EQ(l["value"], 1.0);
  EXPECT_EQ(l["params"]["LC_page"], 12);
}
