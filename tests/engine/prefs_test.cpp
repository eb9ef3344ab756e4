/*
 * Runs the preference store against a real SQLite file in a temporary folder, covering typed
 * values, corrupt files, full disks and read-only folders. Each test starts with the store closed
 * and the folder configured, and the next Prefs call opens it. Closing and reading again, or
 * reading from a child process, separates what reached the disk from what was only held in memory.
 * A pass-through SQLite file system with one shared switch plays the full disk. Captured log
 * output shows that a failure is reported once while the game still sees its own changes.
 */
#include "engine/storage/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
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

// SQLite's own file system with a switch that makes it behave as a full disk does: no new file
// can be made and no byte written. Registered as the default once a test asks for it.
class FullDisk {
 public:
  // The function-local static registers the file system once per process. The switch itself is
  // read on each call, so it also affects files that are already open.
  static void Set(bool full) {
    static bool registered = Register();
    (void)registered;
    full_ = full;
  }

 private:
  // SQLite allocates szOsFile bytes and knows only the leading sqlite3_file. base must stay the
  // first member, or the cast in R would read the wrong memory.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the real file's state follows this struct in the same allocation
  };
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static bool Register() {
    // Asks for the current default, so it has to run before the registration below; afterwards it
    // would find this wrapper and call itself.
    real_ = sqlite3_vfs_find(nullptr);
    // Copying keeps the real entries for deleting, checking access, time and so on; only opening
    // is replaced.
    vfs_ = *real_;
    vfs_.zName = "fulldisk";
    // Room for this struct plus the real file's state behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = Open;
    // The 1 makes it the default, so connections that name no file system use it.
    return sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK;
  }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out) {
    auto* f = reinterpret_cast<File*>(file);
    // Points just past this struct, into the extra bytes that szOsFile reserved.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // With null methods SQLite does not call xClose, which is right if the open is refused below.
    f->base.pMethods = nullptr;
    // Only a file that does not exist yet is refused. Existing ones still open and can be read, as
    // on a disk with no space left.
    if (full_ && (flags & SQLITE_OPEN_CREATE) && name && !std::filesystem::exists(name))
      return SQLITE_CANTOPEN;
    int rc = real_->xOpen(real_, name, f->real, flags, out);
    // Checks the methods, not rc: SQLite closes a file whose methods are set even if opening
    // failed, so the wrapper has to be in place then too.
    if (f->real->pMethods) {
      // Starts from the real table to keep its version number, then replaces the calls one by one
      // so that each receives the real file instead of the wrapper. The table is shared by all
      // open files; R finds the right one for each call.
      methods_ = *f->real->pMethods;
      methods_.xClose = [](sqlite3_file* x) { return R(x)->pMethods->xClose(R(x)); };
      methods_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
        return R(x)->pMethods->xRead(R(x), b, n, o);
      };
      // Writes and truncation are what the switch blocks. Reads, locks and syncs always go
      // through.
      methods_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
        return full_ ? SQLITE_FULL : R(x)->pMethods->xWrite(R(x), b, n, o);
      };
      methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 n) {
        return full_ ? SQLITE_FULL : R(x)->pMethods->xTruncate(R(x), n);
      };
      methods_.xSync = [](sqlite3_file* x, int fl) { return R(x)->pMethods->xSync(R(x), fl); };
      methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* n) {
        return R(x)->pMethods->xFileSize(R(x), n);
      };
      methods_.xLock = [](sqlite3_file* x, int l) { return R(x)->pMethods->xLock(R(x), l); };
      methods_.xUnlock = [](sqlite3_file* x, int l) { return R(x)->pMethods->xUnlock(R(x), l); };
      methods_.xCheckReservedLock = [](sqlite3_file* x, int* r) {
        return R(x)->pMethods->xCheckReservedLock(R(x), r);
      };
      methods_.xFileControl = [](sqlite3_file* x, int op, void* a) {
        return R(x)->pMethods->xFileControl(R(x), op, a);
      };
      methods_.xSectorSize = [](sqlite3_file* x) { return R(x)->pMethods->xSectorSize(R(x)); };
      methods_.xDeviceCharacteristics = [](sqlite3_file* x) {
        return R(x)->pMethods->xDeviceCharacteristics(R(x));
      };
      // The shared-memory calls that SQLite uses in write-ahead logging are passed on without
      // looking at the switch.
      methods_.xShmMap = [](sqlite3_file* x, int pg, int sz, int extend, void volatile** p) {
        return R(x)->pMethods->xShmMap(R(x), pg, sz, extend, p);
      };
      methods_.xShmLock = [](sqlite3_file* x, int o, int n, int fl) {
        return R(x)->pMethods->xShmLock(R(x), o, n, fl);
      };
      methods_.xShmBarrier = [](sqlite3_file* x) { R(x)->pMethods->xShmBarrier(R(x)); };
      methods_.xShmUnmap = [](sqlite3_file* x, int d) {
        return R(x)->pMethods->xShmUnmap(R(x), d);
      };
      methods_.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) {
        return R(x)->pMethods->xFetch(R(x), o, n, p);
      };
      methods_.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) {
        return R(x)->pMethods->xUnfetch(R(x), o, p);
      };
      f->base.pMethods = &methods_;
    }
    return rc;
  }

  static inline bool full_ = false;
  static inline sqlite3_vfs* real_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_io_methods methods_{};
};

class PrefsTest : public ::testing::Test {
 protected:
  // Closing comes first so that no connection from an earlier test keeps an old folder or an old
  // file system.
  void SetUp() override {
    Prefs::Close();
    FullDisk::Set(false);  // every store of these tests opens through it
    AppSettings s;
    s.persistentDataPath = dir.path();
    Application::Configure(s);
  }
  // The store is closed while the folder still exists; dir is removed only after TearDown.
  void TearDown() override {
    Prefs::Close();
    Application::Configure({});
  }
  // Runs `body` in a child process; returns its exit code.
  template <class F>
  int InChild(F body, bool closeStore = true) {
    Prefs::Close();  // the child opens its own connection
    // SQLite connections must not be carried across a fork, hence the Close above.
    pid_t pid = fork();
    if (pid == 0) {
      // Keeps the child's log lines out of whatever sink the parent had installed.
      Log::SetSink([](LogLevel, const std::string&) {});
      int rc = body();
      if (closeStore) Prefs::Close();
      // Leaves without running destructors or exit handlers; otherwise the child could delete the
      // temporary folder that the parent still uses.
      _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which no test accepts as success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Store() const { return dir.path() + "/prefs.sqlite"; }

  TempDir dir;
};

TEST_F(PrefsTest, TypedValuesDefaultsAndDeletesAreTraced) {
  Capture cap;
  // Reading with a default does not create the key, as the next line confirms.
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
  // There is no conversion even between the two number types.
  EXPECT_EQ(Prefs::GetInt("Volume", -1), -1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("player_name", 2.5f), 2.5f);
  // Setting another type replaces the value.
  Prefs::SetString("Levels", "many");
  EXPECT_EQ(Prefs::GetInt("Levels", 0), 0);
  EXPECT_EQ(Prefs::GetString("Levels"), "many");

  Prefs::DeleteKey("Levels");
  EXPECT_FALSE(Prefs::HasKey("Levels"));
  // 0.3f widened to double is 0.3000000119, so matching 0.3 needs the float to be reported by its
  // short decimal form.
  EXPECT_EQ(Prefs::Dump(),
            (nlohmann::json{{"Volume", 0.3}, {"player_name", "Ann \"A\"\n"}, {"", "empty key"}}));
  Prefs::DeleteAll();
  EXPECT_TRUE(Prefs::Dump().empty());

  // One event per change and none for reads; null marks a deletion. DeleteAll reports each
  // remaining key by itself, in key order, not in the order they were set.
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
  // The child left its connection open, so the values read below can only come from writes stored
  // as each call was made.
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 250);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("speed"), 1.25f);
  EXPECT_EQ(Prefs::GetString("0000000000"), "3210000000");
  EXPECT_FALSE(Prefs::HasKey("gone"));

  // The parent writes; a new process sees it.
  Prefs::SetInt("CoinsHave", 300);
  // The answer travels in the exit code, since a failed expectation in the child would not reach
  // the parent's test result.
  rc = InChild([] { return Prefs::GetInt("CoinsHave") == 300 ? 0 : 1; });
  EXPECT_EQ(rc, 0);
}

TEST_F(PrefsTest, CorruptStoreIsMovedAsideWithOneErrorAndANewOneStarts) {
  std::string junk = "this is not a database, just bytes left by a broken write ";
  // Six doublings repeat the text 64 times, well past the 100-byte header of an SQLite file.
  for (int i = 0; i < 6; ++i) junk += junk;
  dir.Write("prefs.sqlite", junk);
  dir.Write("SaveData.sd", "other files stay");

  Capture cap;
  // This first read opens the store, meets the junk, moves it aside and falls back to the default.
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
  // Reading after a Close shows that the replacement store is really on disk.
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 9);
  EXPECT_EQ(cap.Errors().size(), 1u);

  // A second corrupt store does not overwrite the first one moved aside.
  Prefs::Close();
  dir.Write("prefs.sqlite", junk + "again");
  EXPECT_FALSE(Prefs::HasKey("CoinsHave"));
  // The name with .corrupt is taken, so the second file gets a numbered suffix.
  EXPECT_TRUE(std::filesystem::exists(Store() + ".corrupt-1"));
  EXPECT_EQ(cap.Errors().size(), 2u);
}

TEST_F(PrefsTest, AFullDiskAtStartKeepsTheStoreAndReadsIt) {
  Prefs::SetInt("CoinsHave", 250);
  Prefs::SetString("player", "Ann");
  // Closed before the disk fills, so that the next call has to open the store under that
  // condition.
  Prefs::Close();

  FullDisk::Set(true);
  Capture cap;
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 250);
  EXPECT_EQ(Prefs::GetString("player"), "Ann");
  Prefs::SetInt("CoinsHave", 300);  // kept in memory
  Prefs::SetInt("new", 1);
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 300);
  EXPECT_EQ(Prefs::GetInt("new"), 1);
  // One error for the failed start; the two changes that follow add none.
  ASSERT_EQ(cap.Errors().size(), 1u);
  EXPECT_NE(cap.Errors()[0].find("left as it is"), std::string::npos) << cap.Errors()[0];
  EXPECT_EQ(cap.Events("pref").size(), 2u);  // the game still sees its changes
  Prefs::Close();

  // Space is back: the store holds what it held before the disk filled.
  FullDisk::Set(false);
  // The memory-only changes ended with the Close above, so the old value is back.
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 250);
  EXPECT_FALSE(Prefs::HasKey("new"));
  EXPECT_EQ(cap.Errors().size(), 1u);
  // A full disk must not be mistaken for corruption, which would move good data away.
  EXPECT_FALSE(std::filesystem::exists(Store() + ".corrupt"));
}

TEST_F(PrefsTest, ADiskFillingUpWhileRunningGivesOneErrorAndLosesNothingStored) {
  // This leaves the store open, so unlike the test before, the failure comes at a write and not at
  // opening.
  Prefs::SetInt("CoinsHave", 250);
  FullDisk::Set(true);
  Capture cap;
  Prefs::SetInt("CoinsHave", 300);
  Prefs::SetString("player", "Ann");
  Prefs::DeleteKey("CoinsHave");
  Prefs::SetInt("CoinsHave", 310);
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 310);
  EXPECT_EQ(Prefs::GetString("player"), "Ann");
  // Four changes failed to reach the disk, but only the first is reported.
  ASSERT_EQ(cap.Errors().size(), 1u);
  EXPECT_NE(cap.Errors()[0].find("cannot be written"), std::string::npos) << cap.Errors()[0];
  Prefs::Close();

  FullDisk::Set(false);
  // The deletion stayed in memory as well, so the stored value survives.
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 250);
  EXPECT_FALSE(Prefs::HasKey("player"));
  EXPECT_EQ(cap.Errors().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Store() + ".corrupt"));
}

// A real read-only folder: the store is read, changes stay in memory, nothing is moved. Run as
// another user when the tests run as root (the super-user writes anywhere).
TEST_F(PrefsTest, AStoreInAReadOnlyFolderIsReadAndKept) {
  Prefs::SetInt("CoinsHave", 250);
  Prefs::SetString("player", "Ann");
  Prefs::Close();
  // Without write permission on the folder SQLite cannot create its journal beside the store.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  int rc = InChild([this] {
    // Giving up root cannot be undone, so it happens in the child. 99 means the switch failed and
    // leads to a skip; 98 means the folder is still writable, which fails the test.
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 99;
    if (::access(dir.path().c_str(), W_OK) == 0) return 98;
    int errors = 0;
    // Replaces the silent sink from InChild with one that counts errors.
    Log::SetSink([&](LogLevel l, const std::string&) { errors += l == LogLevel::Error; });
    if (Prefs::GetInt("CoinsHave") != 250 || Prefs::GetString("player") != "Ann") return 2;
    Prefs::SetInt("CoinsHave", 1);
    Prefs::SetInt("CoinsHave", 2);
    if (Prefs::GetInt("CoinsHave") != 2) return 3;
    // Adding 10 keeps a wrong count apart from the codes 2 and 3: two errors would show as 12.
    return errors == 1 ? 0 : 10 + errors;
  });
  ::chmod(dir.path().c_str(), 0700);
  // The folder is writable again before this early return, so it can be cleaned up either way.
  if (rc == 99) GTEST_SKIP() << "cannot run as another user here";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Prefs::GetInt("CoinsHave"), 250);
  EXPECT_FALSE(std::filesystem::exists(Store() + ".corrupt"));
}

TEST_F(PrefsTest, StoreFollowsThePersistentDataFolder) {
  Prefs::SetString("where", "first");
  TempDir other;
  AppSettings s = Application::Settings();
  s.persistentDataPath = other.path() + "/";
  Application::Configure(s);
  EXPECT_EQ(Application::persistentDataPath(), other.path());  // no trailing separator
  // Changing the folder is enough to switch stores; the test does not call Close.
  EXPECT_FALSE(Prefs::HasKey("where"));
  EXPECT_EQ(Prefs::StorePath(), other.path() + "/prefs.sqlite");
  s.persistentDataPath = dir.path();
  Application::Configure(s);
  // The first store kept its value while the other folder was in use.
  EXPECT_EQ(Prefs::GetString("where"), "first");
}

}  // namespace
