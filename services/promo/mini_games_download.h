// The more-games download: one banner and one icon per promoted game, fetched into the
// persistent data folder as "/AD" + i + ".jpg" and "/AD" + i + "_I.png" (i: the game's place in
// the configured list). A run covers the whole list; the list and its version are recorded in the
// services save only when every game of that run has both files, so the views keep showing the
// last complete download until a new one is whole. One run at a time.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The remote file name of a package's images: the last "."-separated part of the package id,
// when it is made only of letters, digits, '_' and '-'; otherwise nullopt (logged).
std::optional<std::string> MiniGameBaseName(const std::string& packageId);

// One run of the download over a list of packages.
class MiniGamesRun {
 public:
  MiniGamesRun(std::vector<std::string> packages, int version);

  // The run under way, or nullptr. A run is under way until its starter has ended and every
  // game it started has ended, whatever the outcome.
  static std::shared_ptr<MiniGamesRun> Current();
  // Makes a new run the current one; nullptr (logged) while one is under way.
  static std::shared_ptr<MiniGamesRun> Begin(std::vector<std::string> packages, int version);
  // Forgets the current run (tests and the runner's reset).
  static void Reset();

  const std::vector<std::string>& packages() const { return packages_; }
  int version() const { return version_; }
  // Games whose banner and icon have both arrived in this run.
  int count() const { return static_cast<int>(finished_.size()); }

  // ---- main thread ----
  void GameStarted() { ++pending_; }
  // A game's downloads ended: `complete` when both files arrived. When every game of the list
  // has completed, the list is recorded.
  void GameEnded(int fileIndex, bool complete);
  // The starter will start no more games (it ended or its component went away).
  void StarterEnded();

 private:
  void Record();
  void EndIfIdle();

  std::vector<std::string> packages_;
  int version_ = 0;
  std::set<int> finished_;
  int pending_ = 0;
  bool starterEnded_ = false;
  bool recorded_ = false;
};

// One promoted game's two downloads. Constructing it starts them; the completions keep what
// they need, so nothing has to keep the task.
class DownloadMiniGamesTask {
 public:
  std::string link;   // banner address
  std::string icon;   // icon address
  std::string pkg;    // package id
  int fileIndex = 0;  // the game's place in the list, used in the file names

  DownloadMiniGamesTask(std::string link, std::string icon, std::string pkg, int fileIndex,
                        std::shared_ptr<MiniGamesRun> run);

  static std::string BannerFile(int fileIndex);  // "/AD" + i + ".jpg"
  static std::string IconFile(int fileIndex);    // "/AD" + i + "_I.png"
};
