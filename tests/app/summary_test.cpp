#include "app/summary.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The services report a level event together, and a first play starts the level a second time
// from the tutorial page: the account tells each start and end once.
TEST(DemoAccount, TellsEachLevelEventOnce) {
  app::Summary s;
  for (double t : {0.5, 0.5, 0.8})
    s.Observe(t, "analytics", {{"kind", "design"}, {"name", "level_start_1"}});
  s.Observe(9.0, "analytics", {{"kind", "design"}, {"name", "level_fail_1"}});
  s.Observe(9.5, "analytics", {{"kind", "design"}, {"name", "level_start_1"}});
  std::string text = s.Text(json::object(), {});
  EXPECT_EQ(Count(text, "level 1 started"), 2u) << text;
  EXPECT_EQ(Count(text, "level 1 failed"), 1u) << text;
}

// The error lines are counted, and the first few are quoted so a reader can tell what they were;
// the services' diagnostics at error level are counted apart.
TEST(DemoAccount, QuotesTheFirstErrorLines) {
  app::Summary s;
  for (int i = 1; i <= 7; ++i)
    s.Observe(i, "log", {{"level", "error"}, {"text", "fault " + std::to_string(i)}});
  s.Observe(8, "log", {{"level", "warning"}, {"text", "not an error"}});
  // A service's diagnostic at error level is told apart, not counted as an error.
  s.Observe(9, "log", {{"level", "error"}, {"text", "ad loaded"}, {"diagnostic", true}});
  std::string text = s.Text(json::object(), {});
  EXPECT_NE(text.find("error lines: 7\n"), std::string::npos) << text;
  EXPECT_NE(text.find("diagnostics at error level: 1 "), std::string::npos) << text;
  EXPECT_EQ(text.find("ad loaded"), std::string::npos) << text;
  EXPECT_NE(text.find("\"fault 5\""), std::string::npos) << text;
  EXPECT_EQ(text.find("fault 6"), std::string::npos) << text;
  EXPECT_NE(text.find("(and 2 more)"), std::string::npos) << text;
  EXPECT_EQ(text.find("not an error"), std::string::npos) << text;
}

}  // namespace
