// The progress file: created on first start, read and filled up later, written on focus loss,
// and an unreadable file moved aside instead of lost.
#include <gtest/gtest.h>

#include "engine/storage/file_io.h"
#include "engine/storage/nrbf/nrbf.h"
#include "tests/core/state_fixture.h"

namespace statetest {
namespace {

// Another record of the same library.
struct Other {
  static constexpr std::string_view kNrbfClass = "GameData";
  static constexpr std::string_view kNrbfLibrary = kGameLibrary;
  int levelsCompleted = 99;
  void Reflect(engine::Reflector& r) { r.f("levelsCompleted", levelsCompleted); }
};

class ProgressSaveTest : public StateTest {
 protected:
  SaveData ReadBack() const {
    SaveData r;
    r.levelsCompleted = -1;
    std::string bytes, why;
    EXPECT_TRUE(engine::storage::ReadWholeFile(SavePath(), &bytes, 1 << 20, &why)) << why;
    EXPECT_TRUE(engine::nrbf::Read(bytes, r, &why)) << why;
    return r;
  }
  void Store(const SaveData& r) const { StoreAt(SavePath(), engine::nrbf::Write(r)); }
  static void StoreAt(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(engine::storage::WriteFileAtomic(path, bytes, nullptr));
  }
  static std::string Contents(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(engine::storage::ReadWholeFile(path, &bytes, 1 << 20, nullptr)) << path;
    return bytes;
  }

  // The earlier versions' file lies beside the temporary folder: removed with it.
  std::string LegacyPath() const { return dir_ + "SaveData.sd"; }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(LegacyPath(), ec);
    std::filesystem::remove(LegacyPath() + ".bad", ec);
    StateTest::TearDown();
  }
};

TEST_F(ProgressSaveTest, TheFileLiesInThePersistentFolder) {
  EXPECT_EQ(StaticVariables::SaveDataPath(), dir_ + "/SaveData.sd");
  EXPECT_EQ(StaticVariables::LegacySaveDataPath(), LegacyPath());
}

// An update keeps the progress that earlier versions stored beside the folder: it is read from
// there while the file inside the folder does not exist, and written only inside the folder.
TEST_F(ProgressSaveTest, ProgressAtTheEarlierPathIsTakenOverAndSavedInsideTheFolder) {
  SaveData earlier;
  earlier.levelsCompleted = 7;
  earlier.TotalCoinsCollected = 900;
  earlier.ballsUnlocked = engine::List<int>{1, 1};
  const std::string legacyBytes = engine::nrbf::Write(earlier);
  StoreAt(LegacyPath(), legacyBytes);

  SaveDataHandler* h = MakeHandler();
  EXPECT_EQ(h->SaveData.levelsCompleted, 7);
  EXPECT_EQ(h->SaveData.TotalCoinsCollected, 900);
  EXPECT_FALSE(h->SaveData.bgmstate);  // the stored record, not the defaults
  EXPECT_EQ(Items(h->SaveData.ballsUnlocked), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Events("file").empty());

  h->SaveData.levelsCompleted = 8;
  engine::Runtime::Get().SendFocus(false);
  EXPECT_EQ(ReadBack().levelsCompleted, 8);
  EXPECT_EQ(Contents(LegacyPath()), legacyBytes);  // never written
  auto writes = Events("file");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["path"], "SaveData.sd");

  // Once the file inside the folder exists, the earlier one is no longer read.
  engine::Runtime::Reset();
  earlier.levelsCompleted = 1;
  StoreAt(LegacyPath(), engine::nrbf::Write(earlier));
  EXPECT_EQ(MakeHandler()->SaveData.levelsCompleted, 8);
}

TEST_F(ProgressSaveTest, AnUnreadableEarlierFileIsMovedAsideAndANewRecordStarts) {
  StoreAt(LegacyPath(), "not a progress file");
  SaveDataHandler* h = MakeHandler();
  EXPECT_EQ(Contents(LegacyPath() + ".bad"), "not a progress file");
  EXPECT_FALSE(std::filesystem::exists(LegacyPath()));
  EXPECT_EQ(ErrorsContaining("SaveData.sd.bad"), 1);
  EXPECT_TRUE(h->SaveData.bgmstate);                               // handled as a first start
  EXPECT_EQ(Items(ReadBack().ballsUnlocked), std::vector<int>{});  // the new file, inside
}

TEST_F(ProgressSaveTest, AFirstStartWritesTheSceneRecordThenTheDefaultsOnFocusLoss) {
  SaveData scene;
  scene.levelsCompleted = 3;
  scene.TotalCoinsCollected = 250;
  scene.skyindex = 2;
  SaveDataHandler* h = MakeHandler(scene);

  SaveData first = ReadBack();  // the record as the scene provided it
  EXPECT_EQ(first.levelsCompleted, 3);
  EXPECT_FALSE(first.bgmstate);
  EXPECT_EQ(Items(first.ballsUnlocked), std::vector<int>{});

  // The defaults are in memory; coins and sky keep the scene's values.
  EXPECT_EQ(h->SaveData.levelsCompleted, 0);
  EXPECT_TRUE(h->SaveData.bgmstate && h->SaveData.sfxstate && h->SaveData.hapticState);
  EXPECT_EQ(h->SaveData.TotalCoinsCollected, 250);
  EXPECT_EQ(h->SaveData.skyindex, 2);
  EXPECT_EQ(Items(h->SaveData.ballsUnlocked), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  engine::Runtime::Get().SendFocus(false);
  SaveData after = ReadBack();
  EXPECT_EQ(after.levelsCompleted, 0);
  EXPECT_TRUE(after.hapticState);
  EXPECT_EQ(Items(after.ballsUnlocked).size(), 10u);

  // Focus lost twice: written twice, each time whole.
  h->SaveData.levelsCompleted = 5;
  engine::Runtime::Get().SendFocus(true);
  engine::Runtime::Get().SendFocus(false);
  EXPECT_EQ(ReadBack().levelsCompleted, 5);
  auto writes = Events("file");
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0]["path"], "SaveData.sd");
  EXPECT_EQ(writes[1]["bytes"], writes[2]["bytes"]);

  // A scene binding writes it too.
  h->SaveData.levelsCompleted = 6;
  EXPECT_TRUE(h->CallByName("SavingData"));
  EXPECT_EQ(ReadBack().levelsCompleted, 6);
}

TEST_F(ProgressSaveTest, AStoredListIsFilledUpToTenBalls) {
  struct Case {
    const char* name;
    std::optional<engine::List<int>> stored;
    std::vector<int> want;
  };
  const std::vector<Case> cases = {
      {"three entries", engine::List<int>{1, 0, 1}, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"empty", engine::List<int>{}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no list at all", std::nullopt, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"twelve stay twelve",
       engine::List<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime::Reset();
    SaveData stored;
    stored.levelsCompleted = 8;
    stored.bgmstate = false;
    stored.ballsUnlocked = c.stored;
    Store(stored);
    SaveDataHandler* h = MakeHandler();
    EXPECT_EQ(Items(h->SaveData.ballsUnlocked), c.want);
    EXPECT_EQ(h->SaveData.levelsCompleted, 8);  // the file's record, not the defaults
    EXPECT_FALSE(h->SaveData.bgmstate);
  }
  EXPECT_TRUE(Events("file").empty());  // reading writes nothing
}

TEST_F(ProgressSaveTest, AnUnreadableFileIsMovedAsideAndANewRecordStarts) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"garbage", "not a progress file"},
      {"empty", ""},
      {"truncated", engine::nrbf::Write(SaveData{}).substr(0, 40)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    engine::Runtime::Reset();
    capture_.ClearLogs();
    ASSERT_TRUE(engine::storage::WriteFileAtomic(SavePath(), bytes, nullptr));
    SaveDataHandler* h = MakeHandler();

    std::string kept;
    ASSERT_TRUE(engine::storage::ReadWholeFile(SavePath() + ".bad", &kept, 1 << 20, nullptr));
    EXPECT_EQ(kept, bytes);
    EXPECT_EQ(ErrorsContaining("SaveData.sd.bad"), 1);
    EXPECT_TRUE(h->SaveData.bgmstate);  // handled as a first start
    EXPECT_EQ(Items(ReadBack().ballsUnlocked), std::vector<int>{});
  }
}

TEST_F(ProgressSaveTest, AForeignRecordIsNotTakenForProgress) {
  ASSERT_TRUE(engine::storage::WriteFileAtomic(SavePath(), engine::nrbf::Write(Other{}), nullptr));
  SaveDataHandler* h = MakeHandler();
  EXPECT_EQ(h->SaveData.levelsCompleted, 0);
  EXPECT_TRUE(std::filesystem::exists(SavePath() + ".bad"));
}

TEST_F(ProgressSaveTest, TheRunnerPresetWritesTheFileThatTheHandlerReads) {
  SaveDataHandler::WriteProgressPreset({{"levelsCompleted", 4}, {"ballsUnlocked", {1, 1}}});
  SaveDataHandler* h = MakeHandler();
  EXPECT_EQ(h->SaveData.levelsCompleted, 4);
  EXPECT_EQ(Items(h->SaveData.ballsUnlocked), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  nlohmann::json dump = SaveDataHandler::DumpProgress();
  EXPECT_EQ(dump["levelsCompleted"], 4);
  EXPECT_EQ(dump["ballsUnlocked"].size(), 10u);

  EXPECT_THROW(SaveDataHandler::WriteProgressPreset({{"levelsCompletd", 1}}), std::exception);
  EXPECT_THROW(SaveDataHandler::WriteProgressPreset({{"skyindex", "two"}}), std::exception);
}

TEST_F(ProgressSaveTest, ALaterHandlerNeitherReadsNorWrites) {
  SaveDataHandler* first = MakeHandler();
  first->SaveData.levelsCompleted = 6;
  MakeHandler();
  engine::Runtime::Get().SendFocus(false);  // in the frame of the second one's creation
  EXPECT_EQ(Events("file").size(), 2u);     // the first start's write and one focus write
  EXPECT_EQ(ReadBack().levelsCompleted, 6);
}

}  // namespace
}  // namespace statetest
