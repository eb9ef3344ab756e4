// The headless runner: plays a scenario without a window and writes the trace (README.md,
// "Headless runner"). Exit codes: 0 a run that completed, 1 a fault of the system, 2 a scenario
// that cannot be read or played (the message names the key or step).
#pragma once

#include <optional>
#include <string>

namespace app {

struct RunOptions {
  std::string scenario;
  std::optional<std::string> trace;  // default: standard output
  std::optional<std::string> data;   // overrides the scenario's `data`
  bool verbose = false;
  bool demo = false;  // print a short human summary at the end
  // Requests may reach any host (someone pointing the runner at a real server); otherwise only
  // loopback hosts, and any other fails at once as offline does.
  bool network = false;
};

int Run(const RunOptions& options);

}  // namespace app
