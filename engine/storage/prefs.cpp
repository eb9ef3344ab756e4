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
    std::string err = OpenAndRead();
    if (err.empty()) return;
    CloseDb();
    cache_.clear();
    MoveAside(err);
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

  // Runs a write; a store found corrupt on the way is replaced and refilled from memory.
  template <class F>
  void Write(F f) {
    if (!db_) return;  // running on memory only (already logged)
    int rc = f(db_);
    if (rc == SQLITE_OK) return;
    std::string err = sqlite3_errmsg(db_);
    if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) {
      auto keep = cache_;
      CloseDb();
      MoveAside(err);
      if (!db_) return;
      for (auto& [k, v] : keep) Upsert(db_, k, v);
      cache_ = std::move(keep);
      return;
    }
    Log::Error("Preferences: write to " + path_ + " failed: " + err);
  }

  std::string OpenAndRead() {
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return db_ ? sqlite3_errmsg(db_) : "cannot open";
    sqlite3_busy_timeout(db_, 2000);
    char* msg = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &msg) != SQLITE_OK) {
      std::string e = msg ? msg : sqlite3_errmsg(db_);
      sqlite3_free(msg);
      return e;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr) != SQLITE_OK)
      return sqlite3_errmsg(db_);
    std::string check;
    if (sqlite3_step(s) == SQLITE_ROW) {
      auto* t = sqlite3_column_text(s, 0);
      check = t ? reinterpret_cast<const char*>(t) : "";
    } else {
      check = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(s);
    if (check != "ok") return check;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &s, nullptr) != SQLITE_OK)
      return sqlite3_errmsg(db_);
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
    if (rc != SQLITE_DONE) return sqlite3_errmsg(db_);
    return {};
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
    std::string err = moved ? OpenAndRead() : "it could not be moved";
    if (err.empty()) {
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
