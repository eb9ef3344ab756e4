// The cross-promotion downloads: the once-a-day rule of the image and video ads with its date
// text, the remote file names of the more-games images, and a more-games run that records the
// list only when every game of it has arrived.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "engine/app/application.h"
#include "engine/net/web_request.h"
#include "engine/storage/file_io.h"
#include "engine/storage/prefs.h"
#include "services/config/server_data_handler.h"
#include "services/hub/main_thread.h"
#include "services/promo/daily_download.h"
#include "services/promo/mini_games_download.h"
#include "services/promo/pelmora_ad_handler.h"
#include "services/promo/promo_common.h"
#include "services/save/game_data_handler.h"
#include "tests/services/services_fixture.h"
#include "tests/support/http_server.h"

namespace {

using engine::GameObject;

class DailyRuleTest : public ServicesTest {};

TEST_F(DailyRuleTest, ANewPackageAtOnceTheSamePackageOnALaterDayOnly) {
  // The device's clock reads 2026-01-01 12:00:00.
  EXPECT_EQ(promo::DateText(promo::Today()), "01/01/2026 00:00:00");
  struct Case {
    const char* name;
    std::optional<std::string> package, date;
    bool due;
  } cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, true},
      {"same package, today", "com.maker.puzzle", "01/01/2026 00:00:00", false},
      {"same package, yesterday", "com.maker.puzzle", "12/31/2025 00:00:00", true},
      {"same package, a year ago", "com.maker.puzzle", "01/01/2025 00:00:00", true},
      {"another package, today", "com.maker.other", "01/01/2026 00:00:00", true},
      {"same package, no date", "com.maker.puzzle", std::nullopt, true},
      {"no package, today's date", std::nullopt, "01/01/2026 00:00:00", true},
      {"a date that is none", "com.maker.puzzle", "yesterday", true},
      {"an impossible date", "com.maker.puzzle", "02/30/2026 00:00:00", true},
      {"today written short", "com.maker.puzzle", "1/1/2026", false},
      {"later today", "com.maker.puzzle", "01/01/2026 13:00:00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Prefs::DeleteAll();
    if (c.package) engine::Prefs::SetString("previous_pkg", *c.package);
    if (c.date) engine::Prefs::SetString("last_download_time", *c.date);
    promo::DailyDownload image("previous_pkg", "last_download_time", "/pelmora_ad.jpg", "image",
                               {});
    EXPECT_EQ(image.IsDue("com.maker.puzzle"), c.due);
  }
}

TEST(DateTextTest, ReadsBackWhatItWritesAndNothingElse) {
  DateTime d = *DateTime::From(2027, 3, 9);
  EXPECT_EQ(promo::DateText(d), "03/09/2027 00:00:00");
  // The round trip must give back the same day, or a download made today would look like one from
  // another day and be repeated.
  EXPECT_EQ(promo::ParseDateText(promo::DateText(d)), d);
  // The whole text must match: a time without seconds, trailing text, a five-digit year, a second
  // blank between date and time and a month 13 are all refused. Short days and months are not an
  // error in themselves, since "1/1/2026" is read in the rule test above.
  for (const char* bad : {"", "03/09", "2027-03-09", "03/09/2027 00:00", "3/9/2027 0:0:0 PM",
                          "03/09/20270", "a/b/c", "13/01/2027", "03/09/2027  00:00:00"}) {
    EXPECT_FALSE(promo::ParseDateText(bad)) << bad;
  }
}

TEST(MiniGameBaseNameTest, TheLastPartOfThePackageIdOnlyWhenItIsAPlainName) {
  // What follows the last dot is the name, and it may hold letters, digits, '_' and '-'.
  // "com.a/../b" leaves "/b" and is skipped, so a package id cannot bring a path or a query into
  // the file name.
  struct Case {
    const char* package;
    const char* base;  // nullptr: skipped
  } cases[] = {
      {"com.maker.puzzle", "puzzle"},
      {"puzzle", "puzzle"},
      {"com.maker.Puzzle_2-go", "Puzzle_2-go"},
      {"com.maker.", nullptr},
      {"", nullptr},
      {"com.maker/../../etc", nullptr},
      {"com.a/../b", nullptr},
      {"com.maker.puzzle?x=1", nullptr},
      {"com.maker.puz zle", nullptr},
      {"com.maker.puzzle%2F", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> got = MiniGameBaseName(c.package);
    if (c.base) {
      EXPECT_EQ(got, std::optional<std::string>(c.base)) << c.package;
    } else {
      // The message is built only when the expectation fails, which is when `got` holds a value,
      // so reading it here is valid.
      EXPECT_FALSE(got) << c.package << " gave " << *got;
    }
  }
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The image ad's download against a loopback server. An answer over the image limit, an address
// that is no web address and an answer that comes too late all end the same way: one error line,
// no file, nothing recorded, and the next download may start.
class ImageAdDownloadTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    ASSERT_TRUE(server.running());
    GameObject::Create("Queue")->AddComponent<MainThread>();
    Frames(1);
    engine::net::SetDefaultTimeout(0.5f);
  }
  // Frames until the download has ended on the main thread (at most ~3 s).
  void UntilEnded() {
    for (int i = 0; i < 600 && image.busy(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(image.busy());
  }
  // The image and any temporary of it in the persistent folder.
  std::vector<std::string> ImageFiles() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(engine::Application::persistentDataPath())) {
      std::string name = e.path().filename().string();
      if (name == "pelmora_ad.jpg" || engine::storage::IsTemporaryName(name)) out.push_back(name);
    }
    return out;
  }

  testsupport::HttpServer server;
  promo::DailyDownload image{"previous_pkg", "last_download_time", "/pelmora_ad.jpg", "image ad",
                             promo::ImageRequestOptions()};
};

TEST_F(ImageAdDownloadTest, TooLargeNoWebAddressOrTooLateFailsAndRecordsNothing) {
  const std::string local = data.Write("ad.jpg", "local bytes");
  server.Answer("/big.jpg", std::string(promo::kMaxImageBytes + 1, 'x'));
  server.Answer("/late.jpg", "late bytes", 200, /*late=*/true);
  server.Answer("/ad.jpg", "image bytes");
  struct Case {
    std::string link;
    std::string line;
  } cases[] = {
      {server.Url("/big.jpg"), "image ad not downloaded from " + server.Url("/big.jpg") +
                                   ": Response is larger than 8388608 bytes"},
      {"file://" + local,
       "image ad not downloaded: 'file://" + local + "' is not a web address (http or https)"},
      {local, "image ad not downloaded: '" + local + "' is not a web address (http or https)"},
      {server.Url("/late.jpg"), "image ad not downloaded from " + server.Url("/late.jpg") +
                                    ": Timed out: no whole answer within 0.5 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    capture->ClearLogs();
    bool finished = false;
    image.Fetch(c.link, "com.maker.puzzle", [&] { finished = true; });
    UntilEnded();
    EXPECT_EQ(Errors(), std::vector<std::string>{c.line});
    EXPECT_FALSE(finished);
    EXPECT_FALSE(engine::Prefs::HasKey("previous_pkg"));
    EXPECT_FALSE(engine::Prefs::HasKey("last_download_time"));
    // The answer's temporary goes once its transfer has let go of it.
    for (int i = 0; i < 300 && !ImageFiles().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ImageFiles().empty()) << "no file, no temporary";
  }

  // The game goes on: the next download of the same image arrives and is recorded.
  bool finished = false;
  image.Fetch(server.Url("/ad.jpg"), "com.maker.puzzle", [&] { finished = true; });
  UntilEnded();
  EXPECT_TRUE(finished);
  EXPECT_EQ(engine::Prefs::GetString("previous_pkg"), "com.maker.puzzle");
  EXPECT_EQ(FileText(promo::PersistentFile("/pelmora_ad.jpg")), "image bytes");
}

// A services save holding a new record, and a configuration holder.
class MiniGamesRunTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    GameObject* g = GameObject::Create("Services");
    save = g->AddComponent<GameDataHandler>();
    // The record is made by a direct call, so the run tests can write to it without a frame having
    // passed.
    save->InitGameData();
    config = g->AddComponent<ServerDataHandler>();
  }
  const GameData& Record() const { return *save->GameData; }

  GameDataHandler* save = nullptr;
  ServerDataHandler* config = nullptr;
};

TEST_F(MiniGamesRunTest, TheListIsRecordedWhenEveryGameOfTheRunHasArrivedInAnyOrder) {
  auto run = MiniGamesRun::Begin({"com.a.one", "com.a.two", "com.a.three"}, 4);
  ASSERT_TRUE(run);
  // A run ends when its starter has ended and each started game has ended too. The starter
  // finishes first here, so the last arrival closes the run.
  for (int i = 0; i < 3; ++i) run->GameStarted();
  run->StarterEnded();
  // The numbers are places in the list. The games arrive as 2, 0, 1, yet the record keeps the
  // order of the list, with "com.a.two" at index 1.
  run->GameEnded(2, true);
  run->GameEnded(0, true);
  EXPECT_FALSE(Record().miniMoregames) << "two of three";
  EXPECT_EQ(MiniGamesRun::Current(), run) << "still under way";
  run->GameEnded(1, true);
  ASSERT_TRUE(Record().miniMoregames);
  EXPECT_EQ(Record().miniMoregames->size(), 3);
  EXPECT_EQ((*Record().miniMoregames)[1], "com.a.two");
  EXPECT_EQ(Record().miniMoregamesVersion, 4);
  EXPECT_EQ(MiniGamesRun::Current(), nullptr) << "the run is over";
}

TEST_F(MiniGamesRunTest, AnIncompleteRunRecordsNothingAndTheNextRunCountsAfresh) {
  // One game fails: nothing is recorded, however many games arrive.
  auto first = MiniGamesRun::Begin({"com.a.one", "com.a.two"}, 2);
  ASSERT_TRUE(first);
  first->GameStarted();
  first->GameStarted();
  // Begin gives null while another run is current, so two runs cannot mix their counts or
  // overwrite each other's record.
  EXPECT_FALSE(MiniGamesRun::Begin({"com.a.one"}, 3)) << "one run at a time";
  first->GameEnded(0, true);
  first->GameEnded(1, false);
  // Both games have already ended, so this call is what closes the run. One failure is enough to
  // leave the record unset.
  first->StarterEnded();
  EXPECT_FALSE(Record().miniMoregames);
  EXPECT_EQ(MiniGamesRun::Current(), nullptr);

  // A starter that went away before it started every game: its games alone make no record.
  auto cut = MiniGamesRun::Begin({"com.a.one", "com.a.two"}, 2);
  cut->GameStarted();
  // Every started game arrives, but only one of two was started. Success is therefore measured
  // against the full list and not against the number of starts.
  cut->StarterEnded();
  cut->GameEnded(0, true);
  EXPECT_FALSE(Record().miniMoregames);

  // The next run starts from no game at all: the earlier arrivals do not count for it.
  auto next = MiniGamesRun::Begin({"com.a.one", "com.a.two"}, 2);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->count(), 0);
  next->GameStarted();
  // The only started game has ended while the starter is still at work, so the run must stay open
  // for the second one.
  next->GameEnded(1, true);
  EXPECT_FALSE(Record().miniMoregames);
  next->GameStarted();
  next->GameEnded(0, true);
  // Here the starter ends last and its call writes the record, the reverse of the order in the
  // test above.
  next->StarterEnded();
  ASSERT_TRUE(Record().miniMoregames);
  EXPECT_EQ(Record().miniMoregamesVersion, 2);
}

TEST_F(MiniGamesRunTest, ImagesFromAFolderOutsideTheWebAreNotReadAndNothingIsRecorded) {
  data.Write("one.jpg", "banner");
  data.Write("one_I.png", "icon");
  config->CommonData.MiniMoreGames.folderLocation = "file://" + data.path() + "/";
  config->CommonData.MiniMoreGames.miniGamesPkg = {"com.a.one"};
  config->CommonData.MiniMoreGames.version = 5;
  auto* downloader = GameObject::Create("Downloader")->AddComponent<PelmoraAdHandler_Pelmora>();
  downloader->StartRoutine(downloader->DownloadMiniMoreGames());
  Frames(3);
  EXPECT_EQ(Errors(), std::vector<std::string>{"more games: banner of com.a.one not downloaded: "
                                               "'file://" +
                                               data.File("one.jpg") +
                                               "' is not a web address (http or https)"});
  EXPECT_TRUE(Events("http").empty());
  EXPECT_EQ(engine::net::CurrentActivity().unfinished, 0u);
  EXPECT_FALSE(Record().miniMoregames);
  EXPECT_EQ(MiniGamesRun::Current(), nullptr);
}

TEST_F(MiniGamesRunTest, TheStarterMakesOneGamePerFrameAndStopsWithItsComponent) {
  // Without a network each game ends as it is made, so the log shows the pace of the starter.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  config->CommonData.MiniMoreGames.miniGamesPkg = {"com.a.one",  "com.a.bad/name", "com.a.two",
                                                   "com.a.three", "com.a.four",    "com.a.five",
                                                   "com.a.six"};
  config->CommonData.MiniMoreGames.version = 5;
  GameObject* holder = GameObject::Create("Downloader");
  auto* downloader = holder->AddComponent<PelmoraAdHandler_Pelmora>();
  auto games = [&] {
    int n = 0;
    for (auto& [level, text] : capture->Logs())
      n += text.find("not downloaded") != std::string::npos;
    return n;
  };
  downloader->StartRoutine(downloader->DownloadMiniMoreGames());
  std::vector<int> made{games()};
  for (int frame = 0; frame < 3; ++frame) {
    Frames(1);
    made.push_back(games());
  }
  EXPECT_EQ(made, (std::vector<int>{1, 2, 3, 4})) << "a game at once, then one a frame";
  EXPECT_EQ(capture->ErrorsContaining("com.a.bad/name"), 1) << "a package with no plain name";
  EXPECT_FALSE(MiniGamesRun::Begin({"com.a.one"}, 6)) << "the first run is still under way";
  engine::Destroy(holder);  // at the end of the next frame, which still starts com.a.five
  Frames(10);
  EXPECT_EQ(games(), 5) << "com.a.six is never started";
  EXPECT_EQ(MiniGamesRun::Current(), nullptr) << "its run is over";
  EXPECT_FALSE(Record().miniMoregames);
  engine::Application::SetInternetReachability(
      engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
