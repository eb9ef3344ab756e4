#include "engine/storage/nrbf/nrbf.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/storage/json/json_record.h"
#include "tests/engine/stored_records.h"

using engine::List;
using storetest::Progress;
using storetest::Services;
namespace nrbf = engine::nrbf;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The bytes of a fixture file; a missing or empty fixture ends the test with a clear failure
// (every test below needs real bytes to mean anything).
std::string Fixture(const std::string& name) {
  const fs::path p = fs::path(BALLGAME_FIXTURES_DIR) / "nrbf" / name;
  std::string bytes = Slurp(p);
  if (bytes.empty()) throw std::runtime_error("fixture missing or empty: " + p.string());
  return bytes;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Where `text` stands in `bytes`; a fixture without it is a broken fixture, not a pass.
size_t Offset(const std::string& bytes, const std::string& text) {
  size_t at = bytes.find(text);
  if (at == std::string::npos) throw std::runtime_error("fixture lacks '" + text + "'");
  return at;
}

void PutI32(std::string& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Collects log lines for the duration of a test.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    engine::Log::SetSink([this](engine::LogLevel, const std::string& t) { lines.push_back(t); });
  }
  ~LogCapture() { engine::Log::SetSink({}); }
};

// Reads `file` as R, checks its values against the fixture's JSON, and writes it back (as read
// and as rebuilt from the JSON values alone) to the same bytes.
template <class R>
void CheckGolden(const std::string& file) {
  SCOPED_TRACE(file);
  const std::string bytes = Fixture(file);
  const std::string values = Trimmed(Fixture(file + ".json"));
  ASSERT_FALSE(bytes.empty());

  R read;
  std::string error;
  ASSERT_TRUE(nrbf::Read(bytes, read, &error)) << error;
  // Same values, and the same key order: the fixture lists the members in declaration order.
  EXPECT_EQ(engine::jsonrec::ToJson(read), values);
  EXPECT_EQ(nrbf::Write(read), bytes) << "write of the record as read";

  R rebuilt;
  ASSERT_TRUE(engine::jsonrec::FromJson(values, rebuilt, &error)) << error;
  EXPECT_EQ(nrbf::Write(rebuilt), bytes) << "write of the record built from the values";
}

}  // namespace

TEST(Nrbf, GoldenFilesReadAndWriteBackByteForByte) {
  CheckGolden<Progress>("savedata-a-defaults.sd");
  CheckGolden<Progress>("savedata-b.sd");
  CheckGolden<Progress>("savedata-c-nulllist.sd");
  CheckGolden<Services>("gamedata-d-defaults.dat");
  CheckGolden<Services>("gamedata-e.dat");
}

TEST(Nrbf, NewRecordsWriteAsTheDefaultFixtures) {
  EXPECT_EQ(nrbf::Write(Progress{}), Fixture("savedata-a-defaults.sd"));
  EXPECT_EQ(nrbf::Write(Services{}), Fixture("gamedata-d-defaults.dat"));
}

TEST(Nrbf, ListsKeepCapacityAndVersionThroughAFile) {
  Progress p;
  std::string error;
  ASSERT_TRUE(nrbf::Read(Fixture("savedata-b.sd"), p, &error)) << error;
  ASSERT_TRUE(p.ballsUnlocked);
  EXPECT_EQ(p.ballsUnlocked->size(), 10);
  EXPECT_EQ(p.ballsUnlocked->capacity(), 16);
  EXPECT_EQ(p.ballsUnlocked->version(), 10);

  // A list that shrank keeps its capacity; its version counts every change.
  p.ballsUnlocked->RemoveAt(9);
  p.ballsUnlocked->Set(0, 7);
  Progress again;
  ASSERT_TRUE(nrbf::Read(nrbf::Write(p), again, &error)) << error;
  EXPECT_EQ(again.ballsUnlocked->size(), 9);
  EXPECT_EQ(again.ballsUnlocked->capacity(), 16);
  EXPECT_EQ(again.ballsUnlocked->version(), 12);
  EXPECT_EQ((*again.ballsUnlocked)[0], 7);
  EXPECT_EQ(nrbf::Write(again), nrbf::Write(p));
}

TEST(Nrbf, EqualStringsAreStoredOnceAndReadBack) {
  Services s;
  s.mNameProfile = "same";
  s.mDateSeasonEnds = "same";
  s.miniMoregames = List<std::string>{"same", "other", "same"};
  std::string bytes = nrbf::Write(s);
  size_t count = 0;
  for (size_t at = bytes.find("same"); at != std::string::npos; at = bytes.find("same", at + 1))
    ++count;
  EXPECT_EQ(count, 1u);

  Services back;
  std::string error;
  ASSERT_TRUE(nrbf::Read(bytes, back, &error)) << error;
  EXPECT_EQ(back.mDateSeasonEnds, "same");
  EXPECT_EQ(back.miniMoregames->items(), (std::vector<std::string>{"same", "other", "same"}));
  EXPECT_EQ(nrbf::Write(back), bytes);
}

// Every cut of every fixture is an error, and the record stays as it was.
TEST(NrbfBadInput, TruncationAtEveryOffsetIsAnError) {
  for (const char* file : {"savedata-b.sd", "savedata-c-nulllist.sd", "gamedata-e.dat"}) {
    const std::string bytes = Fixture(file);
    bool services = std::string(file).starts_with("gamedata");
    for (size_t n = 0; n < bytes.size(); ++n) {
      std::string error;
      bool ok;
      if (services) {
        Services s;
        s.mPlayCount = 99;
        ok = nrbf::Read(std::string_view(bytes).substr(0, n), s, &error);
        EXPECT_EQ(s.mPlayCount, 99);
      } else {
        Progress p;
        p.levelsCompleted = 99;
        ok = nrbf::Read(std::string_view(bytes).substr(0, n), p, &error);
        EXPECT_EQ(p.levelsCompleted, 99);
      }
      ASSERT_FALSE(ok) << file << " cut at " << n;
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(NrbfBadInput, CorruptFilesAreClearErrors) {
  const std::string b = Fixture("savedata-b.sd");
  // Offsets from savedata-b.sd.records.txt.
  struct Case {
    const char* what;
    std::function<void(std::string&)> corrupt;
    const char* message;
  } cases[] = {
      {"zero bytes", [](std::string& s) { s.clear(); }, "empty"},
      {"not a header", [](std::string& s) { s[0] = 0x05; }, "header"},
      {"dangling list reference", [](std::string& s) { PutI32(s, 0x19b + 1, 99); }, "object 99"},
      {"dangling items reference", [](std::string& s) { PutI32(s, 0x244 + 1, 77); }, "object 77"},
      {"huge array length", [](std::string& s) { PutI32(s, 0x251 + 5, 0x7fffffff); }, "length"},
      {"negative array length", [](std::string& s) { PutI32(s, 0x251 + 5, -1); }, "negative"},
      {"negative list count", [](std::string& s) { PutI32(s, 0x249, -1); }, "negative"},
      {"count beyond the array", [](std::string& s) { PutI32(s, 0x249, 17); }, "beyond"},
      {"huge member count", [](std::string& s) { PutI32(s, 0x56 + 1 + 4 + 9, 0x40000000); },
       "member count"},
      {"huge string length", [](std::string& s) { s.replace(0x11 + 5, 1, "\xff\xff\xff\xff\x07"); },
       "string length"},
      {"unknown record type", [](std::string& s) { s[0x251] = 0x2a; }, "record type"},
      {"boolean neither 0 nor 1", [](std::string& s) { s[0x193] = 2; }, "boolean"},
      {"bytes after the end", [](std::string& s) { s += '\0'; }, "after the end"},
      {"renamed member", [](std::string& s) { s[Offset(s, "skyindex")] = 'S'; }, "Skyindex"},
      // The fourth member's primitive kind, after the ten type bytes: Int32 becomes UInt32.
      {"member of another type",
       [](std::string& s) { s[Offset(s, "ballsUnlocked") + 13 + 10 + 3] = 15; }, "skyindex"},
      {"duplicate object id", [](std::string& s) { PutI32(s, 0x251 + 1, 3); }, "duplicate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = b;
    c.corrupt(bytes);
    Progress p;
    p.skyindex = 42;
    std::string error;
    EXPECT_FALSE(nrbf::Read(bytes, p, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(p.skyindex, 42);
  }
}

// Other writers store null strings within a string list's count; they read as empty strings.
TEST(Nrbf, NullStringsWithinAListsCountReadAsEmpty) {
  for (int32_t count : {3, 4}) {
    std::string bytes = Fixture("gamedata-e.dat");
    PutI32(bytes, 0x12d2, count);  // miniMoregames._size (gamedata-e.dat.records.txt)
    Services s;
    std::string error;
    ASSERT_TRUE(nrbf::Read(bytes, s, &error)) << error;
    ASSERT_TRUE(s.miniMoregames);
    std::vector<std::string> want = {"com.example.alpha", "com.example.beta"};
    want.resize(static_cast<size_t>(count));
    EXPECT_EQ(s.miniMoregames->items(), want);
    EXPECT_EQ(s.miniMoregames->capacity(), 4);
  }
}

// Strings of a save file reach JSON output (state lines, requests): ill-formed UTF-8 in them
// is replaced when read, so that no later dump fails.
TEST(Nrbf, IllFormedUtf8InStringsIsReplacedWhenRead) {
  std::string bytes = Fixture("gamedata-e.dat");
  bytes[Offset(bytes, "Player One") + 1] = '\xff';
  bytes[Offset(bytes, "com.example.beta") + 3] = '\xc3';
  Services s;
  std::string error;
  ASSERT_TRUE(nrbf::Read(bytes, s, &error)) << error;
  EXPECT_EQ(s.mNameProfile,
            "P\xEF\xBF\xBD"
            "ayer One");
  EXPECT_EQ((*s.miniMoregames)[1],
            "com\xEF\xBF\xBD"
            "example.beta");
  EXPECT_NO_THROW(engine::jsonrec::ToJsonValue(s).dump());  // the strict dump throws on bad UTF-8
}

TEST(Utf8, EachMaximalSubpartOfABadSequenceBecomesOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xC3", "a" + r},                   // cut short at the end
      {"\xE2\x82z", r + "z"},               // one replacement for a started sequence
      {"\xF0\x9F\x98", r},                  // three of four bytes
      {"\xC0\xAF", r + r},                  // overlong lead byte
      {"\xE0\x80\x80", r + r + r},          // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xF5\xFF\x80", r + r + r},          // bytes that never appear
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(engine::utf8::Repaired(in), out) << in;
    EXPECT_EQ(engine::utf8::IsValid(in), in == out) << in;
  }
}

TEST(NrbfBadInput, AnotherRecordClassIsRejected) {
  std::string error;
  Services s;
  EXPECT_FALSE(nrbf::Read(Fixture("savedata-b.sd"), s, &error));
  EXPECT_NE(error.find("'SaveData', expected 'GameData'"), std::string::npos) << error;
  Progress p;
  EXPECT_FALSE(nrbf::Read(Fixture("gamedata-e.dat"), p, &error));
  EXPECT_NE(error.find("'GameData', expected 'SaveData'"), std::string::npos) << error;
}

TEST(NrbfBadInput, ARecordOfAnotherLibraryIsRejected) {
  std::string bytes = Fixture("savedata-b.sd");
  bytes[Offset(bytes, "BallGame")] = 'F';
  Progress p;
  std::string error;
  EXPECT_FALSE(nrbf::Read(bytes, p, &error));
  EXPECT_NE(error.find("library"), std::string::npos) << error;
}

// Changing any single byte never crashes or over-allocates (the sanitizer build checks).
TEST(NrbfBadInput, FlippedBytesNeverCrash) {
  auto flipAll = [](const char* file, unsigned char mask) {
    const std::string bytes = Fixture(file);
    for (size_t i = 0; i < bytes.size(); ++i) {
      std::string b = bytes;
      b[i] = static_cast<char>(b[i] ^ mask);
      Services s;
      std::string error;
      if (!nrbf::Read(b, s, &error)) {
        EXPECT_FALSE(error.empty());
      }
    }
  };
  flipAll("gamedata-e.dat", 0xff);           // large values: lengths, counts, ids
  flipAll("gamedata-d-defaults.dat", 0x01);  // off by one
}

TEST(NrbfFile, WritesAtomicallyAndReadsBack) {
  fs::path dir = fs::temp_directory_path() / ("nrbf_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string path = (dir / "SaveData.sd").string();

  Progress p;
  p.levelsCompleted = 3;
  ASSERT_TRUE(nrbf::WriteFile(path, p));
  p.levelsCompleted = 4;
  ASSERT_TRUE(nrbf::WriteFile(path, p));
  Progress back;
  ASSERT_TRUE(nrbf::ReadFile(path, back));
  EXPECT_EQ(back.levelsCompleted, 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "no temporary file left behind";

  // A write that cannot replace the target fails, logs, and leaves nothing behind.
  LogCapture log;
  fs::create_directories(dir / "occupied");
  EXPECT_FALSE(nrbf::WriteFile((dir / "occupied").string(), p));
  EXPECT_FALSE(nrbf::WriteFile((dir / "missing" / "x.sd").string(), p));
  EXPECT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

  // A zero-byte file reads as an error, logged, and the record is untouched.
  std::ofstream(dir / "empty.sd").close();
  Progress untouched;
  untouched.skyindex = 2;
  std::string error;
  EXPECT_FALSE(nrbf::ReadFile((dir / "empty.sd").string(), untouched, &error));
  EXPECT_EQ(untouched.skyindex, 2);
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines.back().find("empty.sd"), std::string::npos) << log.lines.back();
  fs::remove_all(dir);
}

// A run killed mid-write leaves its temporary file; the next start removes such files of our
// own naming, but never one that a live write holds, nor a file that only looks alike.
TEST(NrbfFile, TemporariesOfInterruptedWritesAreRemovedAtStart) {
  fs::path dir = fs::temp_directory_path() / ("nrbf_tmp_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "downloads");
  pid_t pid = fork();
  if (pid == 0) {
    auto* t = new engine::storage::TempFile;  // never committed nor destroyed: killed mid-write
    bool ok =
        t->Create((dir / "SaveData.sd").string(), nullptr) && ::write(t->fd(), "half", 4) == 4 &&
        (new engine::storage::TempFile)->Create((dir / "downloads" / "AD0.jpg").string(), nullptr);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const char* lookalikes[] = {"notes.tmp", ".SaveData.sd.tmp12", "SaveData.sd.tmpAbCdEf",
                              ".SaveData.sd.tmpAb-dEf"};
  for (const char* name : lookalikes) std::ofstream(dir / name) << "keep";
  engine::storage::TempFile live;
  ASSERT_TRUE(live.Create((dir / "GameData.dat").string(), nullptr));
  auto count = [&] {
    size_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(dir))
      n += e.is_regular_file() && engine::storage::IsTemporaryName(e.path().filename().string());
    return n;
  };
  ASSERT_EQ(count(), 3u);

  LogCapture log;
  engine::AppSettings settings;
  settings.persistentDataPath = dir.string();
  engine::Application::Configure(settings);
  EXPECT_EQ(engine::Application::persistentDataPath(), dir.string());
  EXPECT_EQ(count(), 1u);  // the live one
  EXPECT_TRUE(fs::exists(live.name()));
  for (const char* name : lookalikes) EXPECT_TRUE(fs::exists(dir / name)) << name;
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Removed 2 temporary files"), std::string::npos) << log.lines[0];
  engine::Application::Configure({});
  fs::remove_all(dir);
}

namespace {
struct Odd {
  static constexpr std::string_view kNrbfClass = "Odd";
  static constexpr std::string_view kNrbfLibrary = storetest::kLibrary;
  std::vector<int> plain;
  void Reflect(engine::Reflector& r) { r.f("plain", plain); }
};
}  // namespace

TEST(NrbfWriter, UndeclarableFieldsAreReported) {
  EXPECT_THROW(nrbf::Write(Odd{}), nrbf::UnsupportedField);
  LogCapture log;
  EXPECT_FALSE(nrbf::WriteFile((fs::temp_directory_path() / "odd.dat").string(), Odd{}));
  EXPECT_EQ(log.lines.size(), 1u);
}
