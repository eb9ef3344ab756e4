// Key-value preferences of ints, floats and strings, kept in an SQLite store in the persistent
// data folder. Every write is committed at once (a later process sees it) and reported to the
// trace as `pref` {key, value}. A store that SQLite finds corrupt (or not a database) is moved
// aside with one error line and a new one is started. Any other failure (a full disk, an I/O
// error, a read-only folder) keeps the store untouched: its keys are read if it can be read,
// changes go on in memory only, with one error line. Main thread or any thread: calls are
// serialised.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

namespace Prefs {
// A key stored with another type reads as the default.
int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
// Writes are already durable; this only folds the write-ahead log into the store file.
void Save();

// Every preference, key to value (the runner's state line).
nlohmann::json Dump();
// The store file in use (persistent data folder + "/prefs.sqlite").
std::string StorePath();
// Closes the store; the next call opens the one of the current persistent data folder. The
// store also follows a change of the persistent data folder by itself.
void Close();
}  // namespace Prefs

}  // namespace engine
