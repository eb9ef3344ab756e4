// ballgame: the headless runner (`run`, `demo`). See README.md, "Headless runner".
#include <cstdio>
#include <cstring>
#include <string>

#include "app/runner.h"

namespace {

// Goes to standard output when help is asked for and, through Usage, to standard error after a
// command line fault. The exit codes listed here are the ones main returns, so the two change
// together.
const char* kUsage =
    "usage: ballgame run SCENARIO.json [--trace FILE] [--data DIR] [--verbose] [--network]\n"
    "       ballgame demo SCENARIO.json [--trace FILE] [--data DIR] [--verbose] [--network]\n"
    "       ballgame --help\n"
    "\n"
    "run   plays the scenario without a window and writes the trace: one JSON object per line\n"
    "      (standard output unless --trace FILE is given), ending with a state line.\n"
    "demo  the same, then prints a short summary: scenes visited, level result, coins, save file.\n"
    "\n"
    "  --trace FILE  write the trace to FILE\n"
    "  --data DIR    the data folder (scenes, prefabs, assets); overrides the scenario's \"data\"\n"
    "  --verbose     also trace every call by name (\"call\" lines) and echo log lines to stderr\n"
    "  --network     let requests reach any host; without it only loopback addresses are\n"
    "                reached and any other host fails at once, as offline\n"
    "\n"
    "Exit codes: 0 the run completed, 1 a fault of the system, 2 a scenario or command line\n"
    "that cannot be read (the message names the fault).\n";

// Returns 2 so that main can leave with a single `return Usage(...)`; nothing after the first
// fault on the line is looked at.
int Usage(const std::string& fault) {
  std::fprintf(stderr, "ballgame: %s\n%s", fault.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                    std::strcmp(argv[1], "help") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2) return Usage("no command");
  std::string command = argv[1];
  if (command != "run" && command != "demo") return Usage("unknown command \"" + command + "\"");
  app::RunOptions opt;
  opt.demo = command == "demo";
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Steps `i` onto the option's value, so the loop's own `++i` then passes it: with --trace at
    // index 3 the file is argv[4] and the next round starts at 5. An option that ends the line
    // gets nullptr.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--trace") {
      const char* v = value();
      if (!v) return Usage("--trace needs a file");
      opt.trace = v;
    } else if (a == "--data") {
      const char* v = value();
      if (!v) return Usage("--data needs a folder");
      opt.data = v;
    } else if (a == "--verbose") {
      opt.verbose = true;
    } else if (a == "--network") {
      opt.network = true;
    } else if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      // Comes after the known options, so any other word with a leading dash is refused instead of
      // being taken for the scenario's path.
      return Usage("unknown option \"" + a + "\"");
    } else if (opt.scenario.empty()) {
      opt.scenario = a;
    } else {
      return Usage("more than one scenario given");
    }
  }
  if (opt.scenario.empty()) return Usage("no scenario given");
  try {
    // Run turns a ScenarioError into exit code 2 itself; a std::exception that still escapes it
    // counts as a system fault.
    return app::Run(opt);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ballgame: %s\n", e.what());
    return 1;
  }
}
