// The application's persistent folder at a fresh temporary folder for one test (and its data
// folder at `dataPath` when given). The preference store is closed on the way in and out, so that
// it opens in this test's folder; the folder goes when the test is done.
#pragma once

#include <string>

#include "engine/app/application.h"
#include "engine/storage/prefs.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class AppFolders {
 public:
  explicit AppFolders(const std::string& prefix, const std::string& dataPath = "") : dir_(prefix) {
    engine::AppSettings s;
    s.persistentDataPath = dir_.path();
    s.dataPath = dataPath;
    engine::Application::Configure(s);
    engine::Prefs::Close();
  }
  ~AppFolders() {
    engine::Prefs::Close();
    engine::Application::Configure({});
  }
  AppFolders(const AppFolders&) = delete;
  AppFolders& operator=(const AppFolders&) = delete;

  // The persistent folder; empty when it could not be made.
  const std::string& persistent() const { return dir_.path(); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace testsupport
