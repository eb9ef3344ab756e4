// Runs one scenario with the runner and checks its trace against an expectation file:
//
//   scenario_check RUNNER SCENARIO.json EXPECT WORKDIR
//
// Expectation lines (blank lines and lines starting with '#' are skipped):
//   {"ev": "scene_loaded", "name": "Verbs"}   a trace line must contain this (a subset: every
//                                             key with an equal value; numbers to 1e-4; lists
//                                             element by element), after the previous match
//   absent {"ev": "log", "level": "error"}    no trace line contains this
//   allow {"ev": "log", "text": "..."}        `absent` skips trace lines that contain this (a
//                                             line the system writes on purpose, e.g. a
//                                             diagnostic at error level)
//   count 1 {"ev": "state"}                   exactly that many trace lines contain this
//   exit 2                                    the expected exit code (default 0)
//   stderr TEXT / stdout TEXT                 the text appears in the runner's error / output
//   command demo                              run `ballgame demo` instead of `ballgame run`
//   args --verbose                            more arguments for the runner
// The scenario is run twice; both traces must be byte for byte the same.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

using json = nlohmann::json;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool Subset(const json& want, const json& got) {
  if (want.is_object()) {
    if (!got.is_object()) return false;
    for (auto it = want.begin(); it != want.end(); ++it)
      if (!got.contains(it.key()) || !Subset(it.value(), got[it.key()])) return false;
    return true;
  }
  if (want.is_array()) {
    if (!got.is_array() || got.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!Subset(want[i], got[i])) return false;
    return true;
  }
  if (want.is_number() && got.is_number()) {
    double a = want.get<double>(), b = got.get<double>();
    return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(a));
  }
  return want == got;
}

struct Expectation {
  std::vector<json> lines;
  std::vector<json> absent;
  std::vector<json> allowed;
  std::vector<std::pair<size_t, json>> counts;
  int exit = 0;
  std::vector<std::string> stderrTexts, stdoutTexts;
  std::string command = "run";
  std::string args;
};

Expectation ReadExpectation(const std::string& path) {
  Expectation e;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    auto rest = [&](size_t from) { return line.substr(from); };
    try {
      if (line[0] == '{')
        e.lines.push_back(json::parse(line));
      else if (line.rfind("absent ", 0) == 0)
        e.absent.push_back(json::parse(rest(7)));
      else if (line.rfind("allow ", 0) == 0)
        e.allowed.push_back(json::parse(rest(6)));
      else if (line.rfind("count ", 0) == 0) {
        size_t brace = line.find('{');
        if (brace == std::string::npos) throw std::runtime_error("count N {...}");
        e.counts.emplace_back(std::stoul(line.substr(6, brace - 6)), json::parse(line.substr(brace)));
      } else if (line.rfind("exit ", 0) == 0)
        e.exit = std::stoi(rest(5));
      else if (line.rfind("stderr ", 0) == 0)
        e.stderrTexts.push_back(rest(7));
      else if (line.rfind("stdout ", 0) == 0)
        e.stdoutTexts.push_back(rest(7));
      else if (line.rfind("command ", 0) == 0)
        e.command = rest(8);
      else if (line.rfind("args ", 0) == 0)
        e.args += " " + rest(5);
      else
        throw std::runtime_error("unknown directive");
    } catch (const std::exception& ex) {
      throw std::runtime_error(path + ":" + std::to_string(n) + ": " + ex.what());
    }
  }
  return e;
}

int RunOnce(const std::string& runner, const Expectation& e, const std::string& scenario,
            const std::string& trace, const std::string& out, const std::string& err) {
  std::remove(trace.c_str());
  std::string cmd = Quote(runner) + " " + e.command + " " + Quote(scenario) + " --trace " +
                    Quote(trace) + e.args + " >" + Quote(out) + " 2>" + Quote(err);
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: scenario_check RUNNER SCENARIO.json EXPECT WORKDIR\n";
    return 2;
  }
  std::string runner = argv[1], scenario = argv[2], expectPath = argv[3], work = argv[4];
  std::filesystem::create_directories(work);
  std::string base = work + "/" + std::filesystem::path(scenario).stem().string();
  Expectation e;
  try {
    e = ReadExpectation(expectPath);
  } catch (const std::exception& ex) {
    std::cerr << ex.what() << "\n";
    return 2;
  }
  bool ok = true;
  auto fail = [&](const std::string& m) {
    std::cerr << "FAIL " << scenario << ": " << m << "\n";
    ok = false;
  };

  std::string traces[2];
  for (int run = 0; run < 2; ++run) {
    std::string n = std::to_string(run + 1);
    std::string trace = base + "." + n + ".jsonl", out = base + "." + n + ".out",
                err = base + "." + n + ".err";
    int code = RunOnce(runner, e, scenario, trace, out, err);
    traces[run] = Read(trace);
    if (run == 1) break;
    std::string errText = Read(err), outText = Read(out);
    if (code != e.exit)
      fail("exit code " + std::to_string(code) + ", expected " + std::to_string(e.exit) +
           "; stderr:\n" + errText);
    for (const auto& t : e.stderrTexts)
      if (errText.find(t) == std::string::npos)
        fail("stderr lacks \"" + t + "\"; stderr:\n" + errText);
    for (const auto& t : e.stdoutTexts)
      if (outText.find(t) == std::string::npos)
        fail("stdout lacks \"" + t + "\"; stdout:\n" + outText);
    std::vector<json> lines;
    std::istringstream in(traces[run]);
    std::string line;
    size_t n2 = 0;
    while (std::getline(in, line)) {
      ++n2;
      try {
        lines.push_back(json::parse(line));
      } catch (const std::exception& ex) {
        fail("trace line " + std::to_string(n2) + " is not JSON: " + line);
      }
    }
    size_t at = 0;
    for (const json& want : e.lines) {
      size_t found = at;
      while (found < lines.size() && !Subset(want, lines[found])) ++found;
      if (found == lines.size()) {
        fail("no trace line after line " + std::to_string(at) + " contains " + want.dump() +
             "\n  (trace: " + trace + ")");
        break;
      }
      at = found + 1;
    }
    for (const auto& [want, pattern] : e.counts) {
      size_t seen = 0;
      for (const json& l : lines) seen += Subset(pattern, l) ? 1 : 0;
      if (seen != want)
        fail(std::to_string(seen) + " trace lines contain " + pattern.dump() + ", expected " +
             std::to_string(want));
    }
    auto allowed = [&](const json& l) {
      for (const json& a : e.allowed)
        if (Subset(a, l)) return true;
      return false;
    };
    for (const json& no : e.absent)
      for (size_t i = 0; i < lines.size(); ++i)
        if (Subset(no, lines[i]) && !allowed(lines[i]))
          fail("trace line " + std::to_string(i + 1) + " contains " + no.dump() + ": " +
               lines[i].dump());
  }
  if (traces[0] != traces[1])
    fail("two runs wrote different traces: " + base + ".1.jsonl and " + base + ".2.jsonl");
  if (ok) std::cout << "ok " << scenario << "\n";
  return ok ? 0 : 1;
}
