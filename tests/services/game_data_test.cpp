// The services save: GameData reads and writes the stored files byte for byte with every member,
// and its handler loads (or creates) the file, writes it at the save points, and replaces an
// unreadable file after moving it aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/storage/json/json_record.h"
#include "engine/storage/nrbf/nrbf.h"
#include "services/config/game_constants.h"
#include "services/save/game_data_handler.h"
#include "tests/support/app_folders.h"
#include "tests/support/capture.h"

namespace {

namespace fs = std::filesystem;

// Opens the file as binary so that no line ending is changed. A missing file reads as an empty
// text, so a caller that must tell the two apart has to check for itself.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Fixture(const std::string& name) {
  const fs::path p = fs::path(BALLGAME_FIXTURES_DIR) / "nrbf" / name;
  std::string bytes = Slurp(p);
  if (bytes.empty()) throw std::runtime_error("fixture missing or empty: " + p.string());
  // Trailing line ends are cut from .json fixtures alone, because they are compared with ToJson's
  // text: "{}\r\n" becomes "{}". In a .dat file such a byte may be data and must stay. The empty
  // check comes before back(), which needs at least one character.
  while (name.ends_with(".json") && !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
    bytes.pop_back();
  return bytes;
}

TEST(GameDataTest, TheStoredFilesReadAndWriteBackByteForByteWithEveryValue) {
  // The JSON comparison is needed beside the byte comparison: two members swapped in reading and
  // swapped again in writing would still give the same bytes.
  for (const char* file : {"gamedata-d-defaults.dat", "gamedata-e.dat"}) {
    SCOPED_TRACE(file);
    const std::string bytes = Fixture(file);
    GameData read;
    std::string error;
    ASSERT_TRUE(engine::nrbf::Read(bytes, read, &error)) << error;
    EXPECT_EQ(engine::jsonrec::ToJson(read), Fixture(std::string(file) + ".json"));
    EXPECT_EQ(engine::nrbf::Write(read), bytes);
  }
  // Ties the record's default member values to the stored format: changing a default, or adding a
  // member, makes this differ from the fixture.
  EXPECT_EQ(engine::nrbf::Write(GameData{}), Fixture("gamedata-d-defaults.dat"))
      << "a new record is the defaults file";
}

TEST(GameDataTest, AStoredNullListStaysNull) {
  GameData read;
  ASSERT_TRUE(engine::nrbf::Read(Fixture("gamedata-e.dat"), read));
  // Null is checked at two depths: the outer list is present, while its fourth entry holds a null
  // inner list. The outer check must stop the test, as the next line reads through the optional.
  ASSERT_TRUE(read.mCharacterWingData.has_value());
  EXPECT_FALSE((*read.mCharacterWingData)[3].mWingData.has_value());
  // A list set to null has to come back as null after a write and a read, not as an empty list.
  read.mMissionsData.reset();
  GameData again;
  ASSERT_TRUE(engine::nrbf::Read(engine::nrbf::Write(read), again));
  EXPECT_FALSE(again.mMissionsData.has_value());
  EXPECT_FALSE(GameData{}.miniMoregames.has_value());
}

TEST(GameDataTest, JsonDateTimeIsAUtcFileTime) {
  auto epoch = DateTime::From(1970, 1, 1);
  ASSERT_TRUE(epoch);
  // The value counts steps of 100 ns from 1601-01-01. From there to 1970 are 369 years with 89
  // leap days, so 134774 days or 11644473600 seconds, and ten million steps to the second give the
  // number here.
  EXPECT_EQ(GameData::JsonDateTime::From(*epoch).value, 116444736000000000);
  auto t = DateTime::From(2025, 12, 31, 23, 59, 59);
  ASSERT_TRUE(t);
  EXPECT_EQ(GameData::JsonDateTime::From(*t).ToDateTime(), *t);
  // Zero is a valid value and stands for the base date itself.
  EXPECT_EQ(GameData::JsonDateTime{0}.ToDateTime().ToString(), "1601-01-01 00:00:00");
}

// The runtime is shared by the whole process, so it is reset on both sides of a test. The folders
// are a member, so they exist before SetUp runs and outlast TearDown.
class GameDataHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Runtime::Reset(); }
  void TearDown() override { engine::Runtime::Reset(); }
  GameDataHandler* Started() {
    // The handler takes up its record in the tick, not when it is added. The pointer belongs to
    // the runtime and ends with the next Reset.
    auto* h = engine::GameObject::Create("PluginManager")->AddComponent<GameDataHandler>();
    engine::Runtime::Get().Tick(1.0f / 60.0f);
    return h;
  }
  std::string Path() const { return GameConstants_Pelmora::LocalGameDataPath(); }
  std::string Stored() const { return Slurp(Path()); }

  testsupport::AppFolders folders{"ballgame-gamedata"};
};

TEST_F(GameDataHandlerTest, FirstStartWritesANewRecordAtOnce) {
  testsupport::Capture capture;
  GameDataHandler* h = Started();
  ASSERT_TRUE(h->GameData);
  EXPECT_FALSE(h->GameData->isRated);
  EXPECT_EQ(Stored(), Fixture("gamedata-d-defaults.dat"));
  auto files = capture.Events("file");
  // A first start makes one write and no more, and the logged path is the bare file name, not the
  // full folder.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]["path"], "GameData.dat");
  EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(GameDataHandlerTest, AStoredRecordLoadsWithEveryMemberAndIsWrittenBackUnchanged) {
  folders.dir().Write("GameData.dat", Fixture("gamedata-e.dat"));
  GameDataHandler* h = Started();
  ASSERT_TRUE(h->GameData);
  EXPECT_TRUE(h->GameData->isRated);
  EXPECT_EQ(engine::jsonrec::ToJson(*h->GameData), Fixture("gamedata-e.dat.json"));
  // Loading an existing file must leave its bytes as they were.
  EXPECT_EQ(Stored(), Fixture("gamedata-e.dat"));
  EXPECT_EQ(h->getLocalGameData(Path()), Fixture("gamedata-e.dat.json"));
  EXPECT_EQ(h->getLocalGameData(folders.dir().File("none.dat")), "");

  // A change is written at the next pause; resuming writes nothing.
  h->GameData->isRated = false;
  engine::Runtime::Get().SendPause(false);
  EXPECT_EQ(Stored(), Fixture("gamedata-e.dat"));
  engine::Runtime::Get().SendPause(true);
  GameData back;
  ASSERT_TRUE(engine::nrbf::Read(Stored(), back));
  EXPECT_FALSE(back.isRated);
  // A value the test never touched is still there, so the pause writes the whole record and not
  // just the changed member.
  EXPECT_EQ(back.mGameOpenedCount, 1000);
}

TEST_F(GameDataHandlerTest, AnUnreadableFileIsMovedAsideAndReplacedByANewRecord) {
  // The three inputs fail in different ways: a file of no bytes, a real record that ends after 300
  // bytes, and text that was never a record.
  const std::string truncated = Fixture("gamedata-e.dat").substr(0, 300);
  for (const std::string& bytes : {std::string(), truncated, std::string("not a record")}) {
    SCOPED_TRACE(bytes.size());
    // The moved file of the round before is removed first, so the comparison below proves that
    // this round moved its own bytes.
    fs::remove(Path() + ".bad");
    folders.dir().Write("GameData.dat", bytes);
    testsupport::Capture capture;
    GameDataHandler* h = Started();
    ASSERT_TRUE(h->GameData);
    EXPECT_EQ(Stored(), Fixture("gamedata-d-defaults.dat"));
    EXPECT_EQ(Slurp(Path() + ".bad"), bytes);
    EXPECT_EQ(capture.ErrorsContaining("moved aside as"), 1);
    // Ends this round's handler before the next one is made; h must not be used after this.
    engine::Runtime::Reset();
  }
}

TEST_F(GameDataHandlerTest, NothingIsWrittenWhileNoRecordIsHeld) {
  folders.dir().Write("GameData.dat", "kept");
  auto* h = engine::GameObject::Create("PluginManager")->AddComponent<GameDataHandler>();
  engine::Runtime::Get().SendPause(true);  // before the handler has started
  // Even a valid record passed in directly is not written while the handler holds none, so a file
  // that has not been loaded yet cannot be overwritten.
  h->SetLocalData(Path(), GameData{});
  EXPECT_EQ(Stored(), "kept");
  EXPECT_EQ(GameDataHandler::DumpServices(), nullptr);
}

TEST_F(GameDataHandlerTest, AFailedWriteIsLoggedAndKeepsTheRecord) {
  GameDataHandler* h = Started();
  // The capture starts after the handler's first write, so it records the failed one alone.
  testsupport::Capture capture;
  h->GameData->isRated = true;
  // The folder does not exist, so the write fails. It must end in a log line and not an exception,
  // with the changed record still held in memory.
  h->SetLocalData(folders.dir().File("no/such/folder/GameData.dat"), *h->GameData);
  EXPECT_EQ(capture.ErrorsContaining("not written"), 1);
  EXPECT_TRUE(h->GameData->isRated);
  EXPECT_EQ(GameDataHandler::DumpServices()["isRated"], true);
}

}  // namespace
