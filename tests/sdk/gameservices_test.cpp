/*
 * Checks sign-in, scores, achievements and saved games of the simulated game services, through
 * callbacks and through the trace. Answers are planned in the settings, one value per call where a
 * list is given, and are delivered while frames run, so each test makes a call, advances time and
 * then looks at what its callback stored. Saved games also depend on order: the handle from a
 * successful open is what read and commit work on.
 */
#include "fixture.h"
#include "sdk/gameservices/simulated_gameservices.h"

using namespace sdk_test;
using namespace sdk::gameservices;

namespace {
class GameServicesTest : public SdkTest {};
}  // namespace

// The two planned answers serve the two Authenticate calls in turn. With a latency of 1 s, 0.9 s
// is 54 frames and brings nothing, and the 6 frames of the next 0.1 s complete the 60 that bring
// the refusal.
TEST_F(GameServicesTest, AuthenticationAnswersAsPlannedWithItsMessage) {
  sdk::Configure({{"gameservices",
                   {{"auth", {false, true}}, {"auth_message", "no account"}, {"latency", 1}}}});
  Get().Activate(true);
  std::vector<std::pair<bool, std::string>> got;
  auto cb = [&](bool ok, const std::string& msg) { got.emplace_back(ok, msg); };
  Get().Authenticate(cb);
  Seconds(0.9);
  EXPECT_TRUE(got.empty());
  Seconds(0.1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::make_pair(false, std::string("no account")));
  EXPECT_FALSE(Get().IsAuthenticated());
  Get().Authenticate(cb);
  Seconds(1);
  EXPECT_TRUE(got.at(1).first);
  EXPECT_TRUE(Get().IsAuthenticated());
  // Signing out takes effect within the call and has no result line in the trace, unlike
  // authentication.
  Get().SignOut();
  EXPECT_FALSE(Get().IsAuthenticated());
  EXPECT_EQ(Field("gameservices", "op"),
            (std::vector<std::string>{"activate", "authenticate", "authenticate_result",
                                      "authenticate", "authenticate_result", "sign_out"}));
}

// The first report is made before signing in: its callback gets false, yet the call is traced. The
// two later calls follow a sign-in that succeeds without any settings, which gives false, true,
// true.
TEST_F(GameServicesTest, ScoresAndProgressReachTheTraceAndSucceedOnlySignedIn) {
  std::vector<bool> got;
  auto cb = [&](bool ok) { got.push_back(ok); };
  Get().ReportScore("board", 1234567890123LL, cb);
  Frames(1);
  // No callback is needed here; the effect shows in the answers to the calls that follow.
  Get().Authenticate(nullptr);
  Frames(1);
  Get().ReportProgress("ach", 100.0, cb);
  Get().IncrementAchievement("ach2", 3, cb);
  Get().ShowLeaderboardsUI();
  Get().ShowAchievementsUI();
  Frames(1);
  EXPECT_EQ(got, (std::vector<bool>{false, true, true}));
  auto lines = Lines("gameservices");
  // The score is larger than 32 bits can hold, so this also shows that it isn't cut short on its
  // way to the trace.
  EXPECT_EQ(lines[0].fields["score"], 1234567890123LL);
  EXPECT_EQ(lines[0].fields["id"], "board");
  std::vector<std::string> ops = Field("gameservices", "op");
  EXPECT_NE(std::find(ops.begin(), ops.end(), "show_leaderboards"), ops.end());
  EXPECT_NE(std::find(ops.begin(), ops.end(), "show_achievements"), ops.end());
}

TEST_F(GameServicesTest, SavedGameOpenReadCommitRoundTrip) {
  sdk::Configure({{"gameservices", {{"saved", {{"games", {{"GameName", "{\"coins\":5}"}}}}}}}});
  SavedGame game;
  Get().OpenSavedGame("GameName", [&](SavedGameStatus st, const SavedGame& g) {
    EXPECT_EQ(st, SavedGameStatus::Success);
    // The handle is copied out of the callback because the read and the commit below need it.
    game = g;
  });
  Frames(1);
  ASSERT_TRUE(game.isOpen);
  std::string text;
  Get().ReadSavedGame(game, [&](SavedGameStatus, const std::vector<uint8_t>& b) {
    text.assign(b.begin(), b.end());
  });
  Frames(1);
  EXPECT_EQ(text, "{\"coins\":5}");
  std::string data = "{\"coins\":9}";
  // The text is passed as raw bytes. Without a callback, the outcome is read from the last trace
  // line instead.
  Get().CommitSavedGame(game, {data.begin(), data.end()}, nullptr);
  Frames(1);
  EXPECT_EQ(Simulated().SavedText("GameName"), data);
  EXPECT_EQ(Lines("gameservices").back().fields["status"], "success");
}

// The open list fails the first call and lets the second through. The read is set to wait, so
// three frames bring no answer, and the fired step both releases it and chooses its status.
TEST_F(GameServicesTest, FailedOpenAndWaitingReadAnsweredByAStep) {
  sdk::Configure(
      {{"gameservices", {{"saved", {{"open", {"timeout", "success"}}, {"read", "wait"}}}}}});
  std::vector<SavedGameStatus> opened;
  SavedGame game;
  auto open = [&](SavedGameStatus st, const SavedGame& g) {
    opened.push_back(st);
    game = g;
  };
  Get().OpenSavedGame("GameName", open);
  Frames(1);
  EXPECT_EQ(opened, (std::vector<SavedGameStatus>{SavedGameStatus::TimeoutError}));
  // A failed open still calls back, with a handle that isn't open; the second open replaces it
  // before the read.
  EXPECT_FALSE(game.isOpen);
  Get().OpenSavedGame("GameName", open);
  Frames(1);
  std::optional<SavedGameStatus> read;
  Get().ReadSavedGame(game, [&](SavedGameStatus st, const std::vector<uint8_t>&) { read = st; });
  Frames(3);
  EXPECT_FALSE(read);
  EXPECT_TRUE(sdk::Fire({{"gameservices", {{"event", "read"}, {"answer", "internal_error"}}}}));
  Frames(1);
  EXPECT_EQ(read, SavedGameStatus::InternalError);
}
