#include "engine/storage/prefs.h"

#include <sqlite3.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <variant>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

enum Kind { kInt = 0, kFloat = 1, kString = 2 };
using Value = std::variant<int, float, std::string>;

const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value NOT NULL);";

// Shortest text that reads back as the same float, as a JSON number (0.3, not 0.30000001).
nlohmann::json FloatJson(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return nlohmann::json::parse(std::string(buf, r.ptr), nullptr, false);
}

nlohmann::json ToJson(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return FloatJson(*f);
  return std::get<std::string>(v);
}

class Store {
 public:
  ~Store() { CloseDb(); }

  // Opens the store of the current persistent data folder if another (or none) is open.
  void Ensure() {
    std::string folder = Application::persistentDataPath();
    if (opened_ && folder == folder_) return;
    CloseDb();
    cache_.clear();
    opened_ = true;
    folder_ = folder;
    path_ = folder + "/prefs.sqlite";
    std::error_code ec;
    fs::create_directories(folder, ec);
    Status st = OpenAndRead();
    if (st.ok()) return;
    CloseDb();
    cache_.clear();
    if (st.corrupt()) {
      MoveAside(st.message);
    } else {
      KeepAndReadOnly(st.message);
    }
  }

  void Close() {
    CloseDb();
    cache_.clear();
    opened_ = false;
  }

  const Value* Get(const std::string& key) {
    Ensure();
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
  }

  void Set(const std::string& key, Value v) {
    Ensure();
    cache_[key] = v;
    Write([&](sqlite3* db) { return Upsert(db, key, v); });
    Trace::Emit("pref", {{"key", key}, {"value", ToJson(v)}});
  }

  void Delete(const std::string& key) {
    Ensure();
    if (!cache_.erase(key)) return;
    Write([&](sqlite3* db) {
      return Exec(db, "DELETE FROM prefs WHERE key = ?1", [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      });
    });
    Trace::Emit("pref", {{"key", key}, {"value", nullptr}});
  }

  void DeleteAll() {
    Ensure();
    auto old = std::move(cache_);
    cache_.clear();
    Write([&](sqlite3* db) { return Exec(db, "DELETE FROM prefs", nullptr); });
    for (auto& [k, v] : old) Trace::Emit("pref", {{"key", k}, {"value", nullptr}});
  }

  void Save() {
    Ensure();
    if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  nlohmann::json Dump() {
    Ensure();
    nlohmann::json out = nlohmann::json::object();
    for (auto& [k, v] : cache_) out[k] = ToJson(v);
    return out;
  }

  std::string Path() {
    Ensure();
    return path_;
  }

 private:
  template <class Bind>
  static int Exec(sqlite3* db, const char* sql, Bind bind) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    if constexpr (!std::is_same_v<Bind, std::nullptr_t>) bind(s);
    rc = sqlite3_step(s);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  static int Upsert(sqlite3* db, const std::string& key, const Value& v) {
    return Exec(
        db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)",
        [&](sqlite3_stmt* s) {
          sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
          sqlite3_bind_int(s, 2, static_cast<int>(v.index()));
          if (auto* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(s, 3, *i);
          } else if (auto* f = std::get_if<float>(&v)) {
            sqlite3_bind_double(s, 3, *f);
          } else {
            auto& str = std::get<std::string>(v);
            sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
          }
        });
  }

  // Runs a write; a store found corrupt on the way is replaced and refilled from memory. Any
  // other failure (a full disk, an I/O error, a store made read-only) keeps the store as it is
  // and goes on from memory, with one error line.
  template <class F>
  void Write(F f) {
    if (!db_) return;  // running on memory only (already logged)
    int rc = f(db_);
    if (rc == SQLITE_OK) return;
    std::string err = sqlite3_errmsg(db_);
    if (IsCorrupt(rc)) {
      auto keep = cache_;
      CloseDb();
      MoveAside(err);
      if (!db_) return;
      for (auto& [k, v] : keep) Upsert(db_, k, v);
      cache_ = std::move(keep);
      return;
    }
    CloseDb();
    Log::Error("Preferences store " + path_ + " cannot be written (" + err +
               "); changes are kept in memory only and the store is left as it is");
  }

  // What SQLite says of a store it reads: only corruption makes a store worth moving aside.
  struct Status {
    int code = SQLITE_OK;
    std::string message;
    bool ok() const { return code == SQLITE_OK; }
    bool corrupt() const { return IsCorrupt(code); }
  };
  static bool IsCorrupt(int rc) {
    rc &= 0xff;  // extended codes share their primary code's low byte
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
  }
  Status Failed(int rc) const {
    return {rc == SQLITE_OK ? SQLITE_ERROR : rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
  }

  // Opens the store for writing (made if missing) and reads every key.
  Status OpenAndRead() {
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    sqlite3_busy_timeout(db_, 2000);
    char* msg = nullptr;
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) return Failed(rc);
    return ReadAll();
  }

  // Checks the open store and reads every key into memory.
  Status ReadAll() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    rc = sqlite3_step(s);
    std::string check;
    if (rc == SQLITE_ROW) {
      auto* t = sqlite3_column_text(s, 0);
      check = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) return Failed(rc);
    if (check != "ok") return {SQLITE_CORRUPT, check};
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &s, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      switch (sqlite3_column_int(s, 1)) {
        case kInt:
          cache_[key] = sqlite3_column_int(s, 2);
          break;
        case kFloat:
          cache_[key] = static_cast<float>(sqlite3_column_double(s, 2));
          break;
        default: {
          auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
          cache_[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        }
      }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return Failed(rc);
    return {};
  }

  // A store that cannot be opened for writing (a read-only folder or file, a full disk, an I/O
  // error) is kept as it is: its keys are read if it can be read at all, and the game goes on
  // from memory with one error line.
  void KeepAndReadOnly(const std::string& why) {
    std::error_code ec;
    bool read = false;
    if (fs::exists(path_, ec)) {
      // A write-ahead-log store needs its shared-memory file, which a read-only folder cannot
      // hold; nothing else can write there, so the file may then be read as it stands.
      for (const char* mode : {"mode=ro", "immutable=1"}) {
        std::string uri = "file:" + UriPath(path_) + "?" + mode;
        int rc =
            sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Status st = rc == SQLITE_OK ? ReadAll() : Failed(rc);
        CloseDb();
        if (st.ok()) {
          read = true;
          break;
        }
        cache_.clear();
      }
    }
    if (read) {
      Log::Error("Preferences store " + path_ + " cannot be opened for writing (" + why +
                 "); its preferences were read, changes are kept in memory only and the store "
                 "is left as it is");
    } else {
      Log::Error("Preferences store " + path_ + " cannot be opened (" + why +
                 "); preferences are kept in memory only and the store is left as it is");
    }
  }

  // A file path as the path of an SQLite file URI.
  static std::string UriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
      if (c == '%' || c == '?' || c == '#' || c < 0x20) {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      } else {
        out += static_cast<char>(c);
      }
    }
    return out;
  }

  // Moves the unreadable store (with its log files) aside and starts a new one.
  void MoveAside(const std::string& why) {
    std::error_code ec;
    std::string aside = path_ + ".corrupt";
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path_ + ".corrupt-" + std::to_string(n);
    bool moved = true;
    if (fs::exists(path_, ec)) {
      fs::rename(path_, aside, ec);
      moved = !ec;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code e2;
      if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, aside + suffix, e2);
    }
    std::string err = "it could not be moved";
    if (moved) {
      Status st = OpenAndRead();
      err = st.message;
    }
    if (moved && err.empty()) {
      Log::Error("Preferences store " + path_ + " could not be read (" + why + "); moved to " +
                 aside + " and started a new one");
      return;
    }
    CloseDb();
    Log::Error("Preferences store " + path_ + " could not be read (" + why + ") nor replaced (" +
               err + "); preferences are kept in memory only");
  }

  void CloseDb() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  sqlite3* db_ = nullptr;
  bool opened_ = false;
  std::string folder_, path_;
  std::map<std::string, Value> cache_;
};

std::mutex& M() {
  static std::mutex m;
  return m;
}
Store& S() {
  static Store* s = new Store();  // never destroyed: may be used during static teardown
  return *s;
}

}  // namespace

namespace Prefs {

int GetInt(const std::string& key, int defaultValue) {
  std::lock_guard lock(M());
  const Value* v = S().Get(key);
  auto* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}
float GetFloat(const std::string& key, float defaultValue) {
  std::lock_guard lock(M());
  const Value* v = S().Get(key);
  auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}
std::string GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard lock(M());
  const Value* v = S().Get(key);
  auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : defaultValue;
}
void SetInt(const std::string& key, int value) {
  std::lock_guard lock(M());
  S().Set(key, value);
}
void SetFloat(const std::string& key, float value) {
  std::lock_guard lock(M());
  S().Set(key, value);
}
void SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(M());
  S().Set(key, value);
}
bool HasKey(const std::string& key) {
  std::lock_guard lock(M());
  return S().Get(key) != nullptr;
}
void DeleteKey(const std::string& key) {
  std::lock_guard lock(M());
  S().Delete(key);
}
void DeleteAll() {
  std::lock_guard lock(M());
  S().DeleteAll();
}
void Save() {
  std::lock_guard lock(M());
  S().Save();
}
nlohmann::json Dump() {
  std::lock_guard lock(M());
  return S().Dump();
}
std::string StorePath() {
  std::lock_guard lock(M());
  return S().Path();
}
void Close() {
  std::lock_guard lock(M());
  S().Close();
}

}  // namespace Prefs
}  // namespace engine
