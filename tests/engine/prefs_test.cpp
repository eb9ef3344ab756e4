#include "engine/storage/prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/application.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using testsupport::Capture;
using testsupport::TempDir;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::Close();
    AppSettings s;
    s.persistentDataPath = dir.path();
    Application::Configure(s);
  }
  void TearDown() override {
    Prefs::Close();
    Application::Configure({});
  }
  // Runs `body` in a child process; returns its exit code.
  template <class F>
  int InChild(F body, bool closeStore = true) {
    Prefs::Close();  // the child opens its own connection
    pid_t pid = fork();
    if (pid == 0) {
      Log::SetSink([](LogLevel, const std::string&) {});
      int rc = body();
      if (closeStore) Prefs::Close();
      _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Store() const { return dir.path() + "/prefs.sqlite"; }

  TempDir dir;
};

TEST_F(PrefsTest, TypedValuesDefaultsAndDeletesAreTraced) {
  Capture cap;
  EXPECT_EQ(Prefs::GetInt("Levels", 1), 1);
  EXPECT_FALSE(Prefs::HasKey("Levels"));
  Prefs::SetInt("Levels", 4);
  Prefs::SetFloat("Volume", 0.3f);
  Prefs::SetString("player_name", "Ann \"A\"\n");
  Prefs::SetString("", "empty key");

  EXPECT_EQ(Prefs::GetInt("Levels"), 4);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Volume"), 0.3f);
  EXPECT_EQ(Prefs::GetString("player_name"), "Ann \"A\"\n");
  EXPECT_EQ(Prefs::GetString(""), "empty key");
  // A key read as another type gives the default.
  EXPECT_EQ(Prefs::GetString("Levels", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("Volume", -1), -1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("player_name", 2.5f), 2.5f);
  // Setting another type replaces the value.
  Prefs::SetString("Levels", "many");
  EXPECT_EQ(Prefs::GetInt("Levels", 0), 0);
  EXPECT_EQ(Prefs::GetString("Levels"), "many");

  Prefs::DeleteKey("Levels");
  EXPECT_FALSE(Prefs::HasKey("Levels"));
  EXPECT_EQ(Prefs::Dump(),
            (nlohmann::json{{"Volume", 0.3}, {"player_name", "Ann \"A\"\n"}, {"", "empty key"}}));
  Prefs::DeleteAll();
  EXPECT_TRUE(Prefs::Dump().empty());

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
        Prefs::SetInt("CoinsHave", 250);
        Prefs::SetFloat("speed", 1.25f);
        Prefs::SetString("0000000000", "3210000000");
        Prefs::SetInt("gone", 1);
        Prefs::DeleteKey("gone");
        return 0;
      },
      /*closeStore=*/false);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 250);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("speed"), 1.25f);
  EXPECT_EQ(Prefs::GetString("0000000000"), "3210000000");
  EXPECT_FALSE(Prefs::HasKey("gone"));

  // The parent writes; a new process sees it.
  Prefs::SetInt("CoinsHave", 300);
  rc = InChild([] { return Prefs::GetInt("CoinsHave") == 300 ? 0 : 1; });
  EXPECT_EQ(rc, 0);
}

TEST_F(PrefsTest, CorruptStoreIsMovedAsideWithOneErrorAndANewOneStarts) {
  std::string junk = "this is not a database, just bytes left by a broken write ";
  for (int i = 0; i < 6; ++i) junk += junk;
  dir.Write("prefs.sqlite", junk);
  dir.Write("SaveData.sd", "other files stay");

  Capture cap;
  EXPECT_EQ(Prefs::GetInt("CoinsHave", 7), 7);
  auto errors = cap.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("moved to " + Store() + ".corrupt"), std::string::npos) << errors[0];

  std::ifstream aside(Store() + ".corrupt", std::ios::binary);
  std::stringstream kept;
  kept << aside.rdbuf();
  EXPECT_EQ(kept.str(), junk);  // the old bytes are kept, not lost
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/SaveData.sd"));

  Prefs::SetInt("CoinsHave", 9);
  Prefs::Close();
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 9);
  EXPECT_EQ(cap.Errors().size(), 1u);

  // A second corrupt store does not overwrite the first one moved aside.
  Prefs::Close();
  dir.Write("prefs.sqlite", junk + "again");
  EXPECT_FALSE(Prefs::HasKey("CoinsHave"));
  EXPECT_TRUE(std::filesystem::exists(Store() + ".corrupt-1"));
  EXPECT_EQ(cap.Errors().size(), 2u);
}

TEST_F(PrefsTest, StoreFollowsThePersistentDataFolder) {
  Prefs::SetString("where", "first");
  TempDir other;
  AppSettings s = Application::Settings();
  s.persistentDataPath = other.path() + "/";
  Application::Configure(s);
  EXPECT_EQ(Application::persistentDataPath(), other.path());  // no trailing separator
  EXPECT_FALSE(Prefs::HasKey("where"));
  EXPECT_EQ(Prefs::StorePath(), other.path() + "/prefs.sqlite");
  s.persistentDataPath = dir.path();
  Application::Configure(s);
  EXPECT_EQ(Prefs::GetString("where"), "first");
}

}  // namespace
