#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/scenario.h"

namespace {

// A scenario file that cannot be parsed is a scenario error naming why, whatever is wrong with
// its text: syntax, a number out of range or nesting deep enough to overflow a recursive copy.
TEST(ScenarioFile, UnreadableTextIsAScenarioError) {
  std::string dir = std::filesystem::temp_directory_path().string() + "/ballgame-scenario-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  const std::string cases[] = {
      R"({"duration": 1e400})",
      R"({"sdk": )" + deep + "}",
      R"({"steps": [{"at": 1, "call": {"object": "A", "method": "B", "arg": )" + deep + "}}]}",
      R"({"scene": "A",)",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    std::string path = dir + "/s.json";
    std::ofstream(path, std::ios::binary) << text;
    try {
      app::LoadScenario(path);
      ADD_FAILURE() << "read";
    } catch (const app::ScenarioError& e) {
      EXPECT_NE(std::string(e.what()).find("malformed JSON"), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

// A scenario file that cannot be read at all says why, as the system tells it.
TEST(ScenarioFile, UnopenableFileGivesTheSystemsReason) {
  std::string dir = std::filesystem::temp_directory_path().string() + "/ballgame-scenario-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::pair<std::string, std::string> cases[] = {
      {dir + "/missing.json", "No such file or directory"},
      {dir, "is not a regular file"},
  };
  for (const auto& [path, reason] : cases) {
    try {
      app::LoadScenario(path);
      ADD_FAILURE() << "read " << path;
    } catch (const app::ScenarioError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
