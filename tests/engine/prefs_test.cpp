#include "engine/storage/prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/application.h"
#include "tests/engine/scene_test_support.h"

using namespace engine;
using scenetest::Capture;
using scenetest::TempDir;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    AppSettings s;
    s.persistentDataPath = dir.path;
    Application::Configure(s);
  }
  void TearDown() override {
    PlayerPrefs::Close();
    Application::Configure({});
  }
  // Runs `body` in a child process; returns its exit code.
  template <class F>
  int InChild(F body, bool closeStore = true) {
    PlayerPrefs::Close();  // the child opens its own connection
    pid_t pid = fork();
    if (pid == 0) {
      Log::SetSink([](LogLevel, const std::string&) {});
      int rc = body();
      if (closeStore) PlayerPrefs::Close();
      _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Store() const { return dir.path + "/prefs.sqlite"; }

  TempDir dir;
};

TEST_F(PrefsTest, TypedValuesDefaultsAndDeletesAreTraced) {
  Capture cap;
  EXPECT_EQ(PlayerPrefs::GetInt("Levels", 1), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("Levels"));
  PlayerPrefs::SetInt("Levels", 4);
  PlayerPrefs::SetFloat("Volume", 0.3f);
  PlayerPrefs::SetString("player_name", "Ann \"A\"\n");
  PlayerPrefs::SetString("", "empty key");

  EXPECT_EQ(PlayerPrefs::GetInt("Levels"), 4);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.3f);
  EXPECT_EQ(PlayerPrefs::GetString("player_name"), "Ann \"A\"\n");
  EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
  // A key read as another type gives the default.
  EXPECT_EQ(PlayerPrefs::GetString("Levels", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetInt("Volume", -1), -1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("player_name", 2.5f), 2.5f);
  // Setting another type replaces the value.
  PlayerPrefs::SetString("Levels", "many");
  EXPECT_EQ(PlayerPrefs::GetInt("Levels", 0), 0);
  EXPECT_EQ(PlayerPrefs::GetString("Levels"), "many");

  PlayerPrefs::DeleteKey("Levels");
  EXPECT_FALSE(PlayerPrefs::HasKey("Levels"));
  EXPECT_EQ(PlayerPrefs::Dump(),
            (nlohmann::json{{"Volume", 0.3}, {"player_name", "Ann \"A\"\n"}, {"", "empty key"}}));
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(PlayerPrefs::Dump().empty());

  std::vector<nlohmann::json> want = {
      {{"key", "Levels"}, {"value", 4}},
      {{"key", "Volume"}, {"value", 0.3}},
      {{"key", "player_name"}, {"value", "Ann \"A\"\n"}},
      {{"key", ""}, {"value", "empty key"}},
      {{"key", "Levels"}, {"value", "many"}},
      {{"key", "Levels"}, {"value", nullptr}},
      {{"key", ""}, {"value", nullptr}},
      {{"key", "Volume"}, {"value", nullptr}},
      {{"key", "player_name"}, {"value", nullptr}},
  };
  EXPECT_EQ(cap.Events("pref"), want);
  EXPECT_TRUE(cap.Errors().empty());
}

TEST_F(PrefsTest, WritesAreSeenByALaterProcessBothWays) {
  // A child writes without calling Save and ends abruptly; the parent reads.
  int rc = InChild(
      [] {
        PlayerPrefs::SetInt("CoinsHave", 250);
        PlayerPrefs::SetFloat("speed", 1.25f);
        PlayerPrefs::SetString("0000000000", "3210000000");
        PlayerPrefs::SetInt("gone", 1);
        PlayerPrefs::DeleteKey("gone");
        return 0;
      },
      /*closeStore=*/false);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("CoinsHave"), 250);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("speed"), 1.25f);
  EXPECT_EQ(PlayerPrefs::GetString("0000000000"), "3210000000");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));

  // The parent writes; a new process sees it.
  PlayerPrefs::SetInt("CoinsHave", 300);
  rc = InChild([] { return PlayerPrefs::GetInt("CoinsHave") == 300 ? 0 : 1; });
  EXPECT_EQ(rc, 0);
}

TEST_F(PrefsTest, CorruptStoreIsMovedAsideWithOneErrorAndANewOneStarts) {
  std::string junk = "this is not a database, just bytes left by a broken write ";
  for (int i = 0; i < 6; ++i) junk += junk;
  dir.Write("prefs.sqlite", junk);
  dir.Write("SaveData.sd", "other files stay");

  Capture cap;
  EXPECT_EQ(PlayerPrefs::GetInt("CoinsHave", 7), 7);
  auto errors = cap.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("moved to " + Store() + ".corrupt"), std::string::npos) << errors[0];

  std::ifstream aside(Store() + ".corrupt", std::ios::binary);
  std::stringstream kept;
  kept << aside.rdbuf();
  EXPECT_EQ(kept.str(), junk);  // the old bytes are kept, not lost
  EXPECT_TRUE(std::filesystem::exists(dir.path + "/SaveData.sd"));

  PlayerPrefs::SetInt("CoinsHave", 9);
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("CoinsHave"), 9);
  EXPECT_EQ(cap.Errors().size(), 1u);

  // A second corrupt store does not overwrite the first one moved aside.
  PlayerPrefs::Close();
  dir.Write("prefs.sqlite", junk + "again");
  EXPECT_FALSE(PlayerPrefs::HasKey("CoinsHave"));
  EXPECT_TRUE(std::filesystem::exists(Store() + ".corrupt-1"));
  EXPECT_EQ(cap.Errors().size(), 2u);
}

TEST_F(PrefsTest, StoreFollowsThePersistentDataFolder) {
  PlayerPrefs::SetString("where", "first");
  TempDir other;
  AppSettings s = Application::Settings();
  s.persistentDataPath = other.path + "/";
  Application::Configure(s);
  EXPECT_EQ(Application::persistentDataPath(), other.path);  // no trailing separator
  EXPECT_FALSE(PlayerPrefs::HasKey("where"));
  EXPECT_EQ(PlayerPrefs::StorePath(), other.path + "/prefs.sqlite");
  s.persistentDataPath = dir.path;
  Application::Configure(s);
  EXPECT_EQ(PlayerPrefs::GetString("where"), "first");
}

}  // namespace
