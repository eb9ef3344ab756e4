/*
 * Holds one settings record behind a mutex and hands out copies, so no caller keeps a reference
 * into it once the lock is released. Most getters just read a field, but the persistent folder is
 * made on demand and swept of leftover temporaries when it is first asked for.
 */
#include "engine/app/application.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/file_io.h"

#ifndef BALLGAME_DEFAULT_DATA_DIR
#define BALLGAME_DEFAULT_DATA_DIR "data"
#endif

namespace engine {

void AppSettings::Reflect(Reflector& r) {
  r.f("persistentDataPath", persistentDataPath);
  r.f("dataPath", dataPath);
  r.f("identifier", identifier);
  r.f("version", version);
  r.f("productName", productName);
  r.f("systemLanguage", systemLanguage);
  r.f("internetReachability", internetReachability);
}

namespace {
// Built on first call, so static initialisers in other files can use the settings too.
std::mutex& M() {
  static std::mutex m;
  return m;
}
AppSettings& S() {
  static AppSettings s;
  return s;
}

std::string MakeTempFolder() {
  std::error_code ec;
  std::string base = std::filesystem::temp_directory_path(ec).string();
  if (ec || base.empty()) base = "/tmp";
  std::string templ = base + "/ballgame-persistent-XXXXXX";
  // mkdtemp replaces the X's inside the string itself, so templ then holds the real folder name.
  // On failure the shared temporary folder serves instead.
  if (!mkdtemp(templ.data())) {
    Log::Error("Could not make a temporary persistent data folder: " +
               std::string(std::strerror(errno)));
    return base;
  }
  return templ;
}
}  // namespace

namespace Application {

void Configure(const AppSettings& settings) {
  std::lock_guard lock(M());
  S() = settings;
  // Trims every trailing slash but keeps a lone root: "/saves//" becomes "/saves", while "/"
  // stays.
  auto& p = S().persistentDataPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
}

AppSettings Settings() {
  std::lock_guard lock(M());
  return S();
}

std::string persistentDataPath() {
  std::string folder;
  {
    std::lock_guard lock(M());
    // Stored under the lock, so later calls and other threads get the same temporary folder
    // instead of each making one.
    if (S().persistentDataPath.empty()) S().persistentDataPath = MakeTempFolder();
    folder = S().persistentDataPath;
  }
  // The first use of a folder removes the temporaries of writes that a killed or crashed run
  // left in it.
  static std::mutex cleaning;
  static std::string cleaned;
  int n = 0;
  {
    std::lock_guard lock(cleaning);
    // Only the latest folder is remembered, so switching from A to B and back to A sweeps A again.
    if (folder != cleaned) {
      cleaned = folder;
      n = storage::RemoveStaleTemporaries(folder);
    }
  }
  if (n > 0) {  // logged outside the locks: a log sink may ask for the folder again
    Log::Info("Removed " + std::to_string(n) + " temporary file" + (n == 1 ? "" : "s") +
              " of interrupted writes in " + folder);
  }
  return folder;
}

std::string dataPath() {
  std::lock_guard lock(M());
  return S().dataPath.empty() ? std::string(BALLGAME_DEFAULT_DATA_DIR) : S().dataPath;
}

std::string identifier() {
  std::lock_guard lock(M());
  return S().identifier;
}
std::string version() {
  std::lock_guard lock(M());
  return S().version;
}
std::string productName() {
  std::lock_guard lock(M());
  return S().productName;
}
std::string systemLanguage() {
  std::lock_guard lock(M());
  return S().systemLanguage;
}
NetworkReachability internetReachability() {
  std::lock_guard lock(M());
  return S().internetReachability;
}
void SetInternetReachability(NetworkReachability r) {
  std::lock_guard lock(M());
  S().internetReachability = r;
}

void Quit() { Runtime::Get().RequestQuit(); }

}  // namespace Application
}  // namespace engine
