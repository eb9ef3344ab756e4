// The game-services sign-in: what each purpose does after it, offline and failed sign-ins, the
// hub's entry points, scores and achievements, and the merge of the services save with the saved
// game in the cloud.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/json/json_record.h"
#include "sdk/gameservices/simulated_gameservices.h"
#include "services/config/game_constants.h"
#include "services/save/game_data_handler.h"
#include "services/signin/google_play_games_handler.h"
#include "tests/services/signin_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using Type = GooglePlayGamesHandler::SignInType;
using nlohmann::json;

// Puts a sign-in handler on the services object, where the hub's entry points find it. The
// simulated game services record calls and answers alike under "gameservices", so a test can
// compare one ordered list of both.
class GameServicesTest : public SignInTest {
 protected:
  void SetUp() override {
    SignInTest::SetUp();
    games = services->AddComponent<GooglePlayGamesHandler>();
  }
  // The stand-in's calls and answers by op.
  Strings Ops() const {
    // An event without an "op" gives an empty string instead of throwing, so it shows up as a
    // mismatch in the compared list.
    Strings out;
    for (const auto& f : Events("gameservices")) out.push_back(f.value("op", ""));
    return out;
  }
  void Configure(const json& settings) { sdk::gameservices::Simulated().Configure(settings); }
  GooglePlayGamesHandler* games = nullptr;
};

TEST_F(GameServicesTest, EachPurposeShowsItsPageAfterTheSignIn) {
  struct Case {
    Type type;
    Strings after;
  } cases[] = {
      {Type::LEADERBOARD, {"show_leaderboards"}},
      {Type::ACHEIVMENTS, {"show_achievements"}},
      {Type::NONE, {}},
  };
  // The message starts with a space because the handler puts it directly after the state: "True"
  // and " welcome" make "True welcome".
  Configure({{"auth_message", " welcome"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    capture->ClearEvents();
    capture->ClearLogs();
    games->SignIn(c.type);
    // Activation is recorded during the call itself, before any frame has run; the authentication
    // answer needs the frame that follows.
    EXPECT_EQ(Events("gameservices")[0], (json{{"op", "activate"}, {"debug_log", true}}));
    Frames(1);
    // Every purpose shares these three steps and differs only in the page after them. From the
    // second case on isSignIn is already true, and the full sequence still runs.
    Strings want = {"activate", "authenticate", "authenticate_result"};
    want.insert(want.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Ops(), want);
    EXPECT_EQ(games->signInType, c.type);
    EXPECT_TRUE(games->isSignIn);
    EXPECT_EQ(Errors(), (Strings{"Authentication::::True welcome"}));
  }
}

TEST_F(GameServicesTest, AFailedSignInShowsNothingAndOfflineOnlyAToast) {
  Configure({{"auth", false}});
  games->SignIn(Type::LEADERBOARD);
  Frames(1);
  EXPECT_EQ(Ops(), (Strings{"activate", "authenticate", "authenticate_result"}));
  EXPECT_FALSE(games->isSignIn);
  EXPECT_EQ(Errors(), (Strings{"Authentication::::False"}));

  // The handler keeps the purpose of the failed online attempt, so the last check can tell that
  // neither offline call replaced it. The two offline calls leave one toast between them.
  hub->isInternetAvailable = false;
  capture->ClearEvents();
  games->SignIn(Type::ACHEIVMENTS);
  games->SignIn(Type::NONE);
  EXPECT_TRUE(Ops().empty());
  EXPECT_EQ(Toasts(), (Strings{"Internet Not Available"}));
  EXPECT_EQ(games->signInType, Type::LEADERBOARD);  // only an online sign-in changes it
}

TEST_F(GameServicesTest, TheHubsEntryPoints) {
  // Nobody is signed in yet, so the hub's call has to pass through the sign-in, and the page is
  // the last operation after one frame.
  hub->ShowLeaderboard();
  Frames(1);
  EXPECT_EQ(Ops().back(), "show_leaderboards");
  hub->ShowAcheivments();
  Frames(1);
  EXPECT_EQ(Ops().back(), "show_achievements");

  // GoogleSignIn alternates by the sign-in state.
  capture->ClearEvents();
  // The page calls above left the user signed in, so the first call signs out, at once and without
  // a frame. The second signs in with the purpose NONE, which is why no page follows.
  hub->GoogleSignIn();
  EXPECT_EQ(Ops(), (Strings{"sign_out"}));
  EXPECT_FALSE(games->isSignIn);
  hub->GoogleSignIn();
  Frames(1);
  EXPECT_EQ(Ops(), (Strings{"sign_out", "activate", "authenticate", "authenticate_result"}));
  EXPECT_EQ(games->signInType, Type::NONE);
  EXPECT_TRUE(games->isSignIn);

  capture->ClearEvents();
  hub->UnlockAchievment("ach_first");
  // The score is larger than a 32-bit integer can hold, so a narrowing anywhere between the hub
  // and the SDK would change the recorded number.
  hub->PushScoreToLeaderboard("lb_best", 1234567890123);
  Frames(1);
  auto calls = Events("gameservices");
  // Two calls and, one frame later, their two answers. The calls are recorded first, so they are
  // entries 0 and 1.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], (json{{"op", "report_progress"}, {"id", "ach_first"}, {"progress", 100.0}}));
  EXPECT_EQ(calls[1], (json{{"op", "report_score"}, {"id", "lb_best"}, {"score", 1234567890123}}));

  hub->isInternetAvailable = false;
  capture->ClearEvents();
  hub->UnlockAchievment("ach_first");
  hub->PushScoreToLeaderboard("lb_best", 1);
  games->IncrementAchievement("ach_steps", 2);
  EXPECT_TRUE(Ops().empty());

  // The handler is destroyed at once, not at the end of a frame, and the network is switched on
  // again, so the missing handler is the only reason left for the hub to do nothing. `games` must
  // not be used after this.
  engine::DestroyImmediate(games);
  hub->isInternetAvailable = true;
  hub->ShowLeaderboard();
  hub->GoogleSignIn();
  hub->UnlockAchievment("ach_first");
  EXPECT_TRUE(Ops().empty());
}

TEST_F(GameServicesTest, AnUnknownPurposeSignsNothingIn) {
  // The value 9 is not one of the purposes; it has to be refused before the SDK is even activated.
  games->SignIn(static_cast<Type>(9));
  EXPECT_TRUE(Ops().empty());
  EXPECT_EQ(capture->ErrorsContaining("sign-in purpose 9 is unknown"), 1);
}

// ---- the saved-game merge ----

class SavedGameMergeTest : public GameServicesTest {
 protected:
  // Both scenes are empty: the merge only needs a next scene to go to, and its load is the sign
  // that the flow reached its end.
  void SetUp() override {
    GameServicesTest::SetUp();
    Scenes({{"Start", "[]"}, {"Next", "[]"}});
    hub->NextScene = "Next";
    save = services->AddComponent<GameDataHandler>();
    Frames(1);  // the handler starts: the services file is loaded or made
  }
  // Makes the local services file hold `record`, or removes it.
  void Local(const GameData* record) {
    // Writing goes through the handler, so the file has the form the handler itself produces.
    // Removing deletes only the file: the record in save->GameData stays in memory, which the test
    // of the unreadable cloud copy relies on.
    const std::string path = GameConstants_Pelmora::LocalGameDataPath();
    if (record) {
      save->GameData = *record;
      save->CheckInItSave();
    } else {
      std::filesystem::remove(path);
    }
  }
  // Signs in for the merge and lets every answer and the scene load arrive.
  void Merge() {
    // Earlier events are cleared so that LoadedNext sees only the scene load of this merge.
    capture->ClearEvents();
    capture->ClearLogs();
    games->Initialize(Type::CLOUD_DATA);
    Frames(6);
  }
  std::string Cloud() { return sdk::gameservices::Simulated().SavedText("GameName"); }
  bool LoadedNext() const {
    for (const auto& f : Events("scene_loaded"))
      if (f.value("name", "") == "Next") return true;
    return false;
  }
  // An empty name is not stored, so mNameProfile keeps the default of GameData.
  static GameData Record(int playCount, const std::string& name = "") {
    GameData d;
    d.mPlayCount = playCount;
    if (!name.empty()) d.mNameProfile = name;
    return d;
  }
  GameDataHandler* save = nullptr;
};

TEST_F(SavedGameMergeTest, NeitherCopyMakesANewRecordForBoth) {
  // The handler's start has already loaded or made a file, so it must be removed to get the case
  // with no local copy.
  Local(nullptr);
  Merge();
  EXPECT_EQ(Errors(), (Strings{"Authentication::::True", "Login Success", "Local Data::::New Data",
                               "Cloud Data::::New Data"}));
  EXPECT_EQ(Cloud(), engine::jsonrec::ToJson(GameData{}));
  EXPECT_TRUE(std::filesystem::exists(GameConstants_Pelmora::LocalGameDataPath()));
  EXPECT_TRUE(games->isInitialized);
  EXPECT_TRUE(LoadedNext());
}

TEST_F(SavedGameMergeTest, TheLocalRecordWinsAndReplacesTheCloudCopy) {
  const GameData local = Record(7, "Zoë local");
  const std::string cloud = engine::jsonrec::ToJson(Record(3, "Zoë cloud"));
  Configure({{"saved", {{"games", {{"GameName", cloud}}}}}});
  Local(&local);
  // The expected text is taken before the merge, so a change the merge made to the record would
  // show in the cloud copy. size() counts bytes, not letters: "Zoë local" has 9 letters but takes
  // 10 bytes in UTF-8.
  const std::string localText = engine::jsonrec::ToJson(local);
  Merge();
  EXPECT_EQ(save->GameData->mPlayCount, 7);
  EXPECT_EQ(Cloud(), localText);
  // Sizes only: the records' content is never logged.
  EXPECT_EQ(Errors(), (Strings{"Authentication::::True", "Login Success",
                               "Local Data::::" + std::to_string(localText.size()) + " bytes",
                               "Cloud Data::::" + std::to_string(cloud.size()) + " bytes"}));
  EXPECT_TRUE(LoadedNext());
}

TEST_F(SavedGameMergeTest, OnlyTheCloudCopyIsReadIntoTheServicesSave) {
  const std::string cloud = engine::jsonrec::ToJson(Record(5, "Zoë"));
  Configure({{"saved", {{"games", {{"GameName", cloud}}}}}});
  Local(nullptr);
  Merge();
  ASSERT_TRUE(save->GameData);
  EXPECT_EQ(save->GameData->mPlayCount, 5);
  EXPECT_EQ(save->GameData->mNameProfile, "Zoë");  // UTF-8 stays whole
  // The comparison with the file is exact, so the record must reach the disk complete and in the
  // same JSON form. No commit may appear, as the cloud copy is only read here.
  EXPECT_EQ(save->getLocalGameData(GameConstants_Pelmora::LocalGameDataPath()), cloud);
  for (const auto& f : Events("gameservices")) EXPECT_NE(f.value("op", ""), "commit");
  EXPECT_EQ(capture->ErrorsContaining("Cloud Data::::" + std::to_string(cloud.size()) + " bytes"),
            1);
}

TEST_F(SavedGameMergeTest, AnUnreadableCloudCopyChangesNeitherCopy) {
  // The text lacks its closing brace and holds a string where a number belongs. It is 21 bytes
  // long, the size the error line reports.
  Configure({{"saved", {{"games", {{"GameName", "{\"mPlayCount\": \"many\""}}}}}});
  const GameData before = Record(2);
  Local(&before);
  // Only the file goes; the record with play count 2 stays in memory. The merge therefore turns to
  // the cloud copy, and the checks show that its failure overwrites neither that record nor the
  // cloud text.
  std::filesystem::remove(GameConstants_Pelmora::LocalGameDataPath());
  Merge();
  EXPECT_EQ(save->GameData->mPlayCount, 2);
  EXPECT_EQ(Cloud(), "{\"mPlayCount\": \"many\"");
  EXPECT_EQ(capture->ErrorsContaining("cloud saved game of 21 bytes unreadable"), 1);
  EXPECT_TRUE(LoadedNext());
}

TEST_F(SavedGameMergeTest, AGameNotOpenedOrNotReadGoesOnToTheNextScene) {
  for (const char* which : {"open", "read"}) {
    SCOPED_TRACE(which);
    Configure({{"saved", {{which, "internal_error"}}}});
    // Both passes use the same handler, so the flag is reset; otherwise the first pass would make
    // the second check true.
    games->isInitialized = false;
    Merge();
    EXPECT_TRUE(games->isInitialized);
    EXPECT_TRUE(LoadedNext());
    for (const auto& f : Events("gameservices")) EXPECT_NE(f.value("op", ""), "commit");
  }
}

}  // namespace
