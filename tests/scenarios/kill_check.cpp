// The kill test: the runner is killed at random moments while it writes the progress file and
// the preferences, again and again in one persistent folder; after each kill a short run
// reads what is stored. Every such start must read the old or the new record, never a broken
// one, lose nothing stored before, report no error, and leave no temporary file behind.
//
//   kill_check RUNNER DATA WORKDIR RUNS [SEED]
//
// Kill moments are drawn from SEED (default: the time), printed for a rerun.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Starts the runner on `scenario`, trace to `trace`; returns its pid.
pid_t Start(const std::string& runner, const std::string& scenario, const std::string& trace) {
  std::cout.flush();  // or the child writes what is buffered once more
  pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execl(runner.c_str(), runner.c_str(), "run", scenario.c_str(), "--trace", trace.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void WriteScenario(const std::string& path, const json& j) { std::ofstream(path) << j.dump(2); }

// What a reading start found.
struct Found {
  bool ok = false;
  long record = -1, pref = -1;
  std::string problem;
};

Found ReadCheckTrace(const std::string& trace) {
  Found f;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (j.value("ev", "") != "log") continue;
    std::string level = j.value("level", ""), text = j.value("text", "");
    if (level == "error" || level == "warning") {
      f.problem = level + ": " + text;
      return f;
    }
    if (std::sscanf(text.c_str(), "churn record=%ld pref=%ld", &f.record, &f.pref) == 2)
      f.ok = true;
  }
  if (!f.ok) f.problem = "no churn line in " + trace;
  return f;
}

int Fail(const std::string& what) {
  std::cerr << "kill_check: " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Fail("usage: kill_check RUNNER DATA WORKDIR RUNS [SEED]");
  const std::string runner = argv[1], data = fs::absolute(argv[2]).string();
  const fs::path work = fs::absolute(argv[3]);
  const int runs = std::atoi(argv[4]);
  const unsigned seed = argc > 5 ? static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10))
                                 : static_cast<unsigned>(std::time(nullptr));
  std::cout << "kill_check: " << runs << " runs, seed " << seed << "\n";
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayMs(0, 600);

  fs::remove_all(work);
  fs::create_directories(work);
  const std::string persistent = (work / "persistent").string();
  const std::string churn = (work / "churn.json").string(), check = (work / "check.json").string();
  WriteScenario(
      churn, {{"scene", "Churn"}, {"data", data}, {"persistent", persistent}, {"duration", 600}});
  WriteScenario(check, {{"scene", "Churn"},
                        {"data", data},
                        {"persistent", persistent},
                        {"duration", 0.05},
                        {"set", json::array({{{"object", "Churn"},
                                              {"component", "StoreChurn"},
                                              {"field", "write"},
                                              {"value", false}}})}});

  long lastRecord = 0, lastPref = 0;
  int advanced = 0;
  for (int i = 0; i < runs; ++i) {
    // One kill in four lands anywhere from the start (reading, the first writes); the others
    // once the writer is at work, however long the start takes on this build.
    const bool early = rng() % 4 == 0;
    const int ms = early ? delayMs(rng) : delayMs(rng) / 2;
    const fs::path record = fs::path(persistent) / "SaveData.sd";
    std::error_code ec;
    const auto before = fs::last_write_time(record, ec);
    pid_t pid = Start(runner, churn, (work / "churn.trace").string());
    for (int waited = 0; !early && waited < 30000; waited += 2) {
      auto now = fs::last_write_time(record, ec);
      if (!ec && now != before) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    kill(pid, SIGKILL);
    Wait(pid);

    const std::string trace = (work / ("check-" + std::to_string(i) + ".trace")).string();
    int rc = Wait(Start(runner, check, trace));
    std::ostringstream where;
    where << "run " << i << " (killed " << ms << " ms after "
          << (early ? "its start" : "its first write") << ", seed " << seed << "): ";
    if (rc != 0) return Fail(where.str() + "the reading start exited " + std::to_string(rc));
    Found f = ReadCheckTrace(trace);
    if (!f.ok) return Fail(where.str() + f.problem);
    if (f.record != f.pref && f.record != f.pref + 1) {
      return Fail(where.str() + "record " + std::to_string(f.record) + " and preference " +
                  std::to_string(f.pref) + " are not the old and the new step");
    }
    if (f.record < lastRecord || f.pref < lastPref) {
      return Fail(where.str() + "stored data lost: record " + std::to_string(f.record) + " after " +
                  std::to_string(lastRecord) + ", preference " + std::to_string(f.pref) +
                  " after " + std::to_string(lastPref));
    }
    for (auto& e : fs::directory_iterator(persistent)) {
      std::string name = e.path().filename().string();
      if (name.find(".tmp") != std::string::npos || name.ends_with(".bad") ||
          name.find(".corrupt") != std::string::npos) {
        return Fail(where.str() + "left behind: " + name);
      }
    }
    advanced += f.record > lastRecord;
    lastRecord = f.record;
    lastPref = f.pref;
    fs::remove(trace);
  }
  // Killed before its first frame every time, the test would show nothing.
  if (advanced < runs / 2) {
    return Fail("the writer got to write in only " + std::to_string(advanced) + " of " +
                std::to_string(runs) + " runs");
  }
  std::cout << "kill_check: " << runs << " kills, record " << lastRecord << ", preference "
            << lastPref << "\n";
  return 0;
}
