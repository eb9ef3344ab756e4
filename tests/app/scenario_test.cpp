/*
 * Feeds tables of small inputs to the scenario reader and checks what comes out. Base64 text goes
 * straight to the decoder. Scenario text is parsed as JSON, handed to ParseScenario with a file
 * name and a folder, and either comes back as a sorted, resolved scenario or throws a
 * ScenarioError whose text names the place of the fault. ExpandHttp is tested apart, on a plain
 * JSON value. The tests share no state, so they can run in any order.
 */
#include "app/scenario.h"

#include <gtest/gtest.h>

#include "app/base64.h"

namespace {

using app::json;

// Padding may be left out and white space is skipped. "YQ" gives one byte: Y is 24 and Q is 16, so
// 24 x 4 + 16 / 16 = 97, the letter a. A lone "Y" holds only 6 bits, too few for a byte, and is
// refused. So are data after a padding sign, surplus padding and the "-" of the URL alphabet.
TEST(Base64, DecodesAndRefuses) {
  struct Case {
    const char* text;
    const char* bytes;  // nullptr: refused
  };
  const Case cases[] = {
      {"", ""},          {"aGVsbG8=", "hello"}, {"aGVsbG8", "hello"},     {"aGk=", "hi"},
      {"YQ==", "a"},     {"YQ", "a"},           {"aG Vs\nbG8=", "hello"}, {"Y", nullptr},
      {"YQ=Q", nullptr}, {"a-b=", nullptr},     {"YQ===", nullptr},
  };
  for (const auto& c : cases) {
    auto got = app::DecodeBase64(c.text);
    if (c.bytes) {
      // This has to be an ASSERT: the next line dereferences the optional, which is undefined when
      // it is empty.
      ASSERT_TRUE(got.has_value()) << c.text;
      EXPECT_EQ(*got, c.bytes) << c.text;
    } else {
      EXPECT_FALSE(got.has_value()) << c.text;
    }
  }
}

// Each fault names where it is.
TEST(Scenario, FaultsNameTheirKeyOrStep) {
  struct Case {
    const char* scenario;
    // A fragment that must occur somewhere in the error text, so a row may give just the start of
    // a long message.
    const char* message;
  };
  // The large numbers are picked to look valid once cut to 32 bits: 4294967496 is 2^32 + 200 and
  // would pass as status 200, 4294967297 would pass as a width of 1. The 600000 s run is below the
  // 604800 s limit, but at 0.0001 s a frame it would take 6 billion frames.
  const Case cases[] = {
      {R"({"stesp": []})", "scenario: unknown key \"stesp\""},
      {R"({"frame": 0})", "frame: expected seconds"},
      {R"({"seed": -1})", "seed: expected a whole number"},
      {R"({"files": {"../x": "AA=="}})", "files.../x: a file name is relative"},
      {R"({"files": {"/etc/x": "AA=="}})", "files./etc/x: a file name is relative"},
      {R"({"files": {"x": "*"}})", "files.x: not base64"},
      {R"({"prefs": {"k": true}})", "prefs.k: expected a 32-bit integer or a string"},
      {R"({"http": [{"path": "x"}]})", "http[0].path: a path starts with \"/\""},
      {R"({"http": [{"path": "/a", "body": "", "body_base64": ""}]})", "http[0]: give \"body\""},
      {R"({"set": [{"object": "A", "component": "B", "field": "c"}]})",
       "set[0]: missing \"value\""},
      {R"({"steps": [{"press": [1, 2]}]})", "steps[0]: missing \"at\""},
      {R"({"steps": [{"at": 1, "jump": true}]})", "steps[0]: unknown verb \"jump\""},
      {R"({"steps": [{"at": 1, "press": [1, 2], "release": true}]})",
       "steps[0]: one verb per step"},
      {R"({"steps": [{"at": 1, "press": [1]}]})", "steps[0].press: expected a list of 2 numbers"},
      {R"({"steps": [{"at": 1, "key": "hyper"}]})", "steps[0].key: unknown key name \"hyper\""},
      {R"({"steps": [{"at": 1, "release": false}]})", "steps[0].release: expected true"},
      {R"({"steps": [{"at": 1, "call": {"object": "A"}}]})", "steps[0].call: missing \"method\""},
      {R"({"steps": [{"at": 1, "place": {"object": "A", "to": [1, 2]}}]})",
       "steps[0].place.to: expected a list of 3 numbers"},
      {R"({"steps": [{"at": 1, "probe": [{"object": "A"}]}]})",
       "steps[0].probe[0]: missing \"component\""},
      {R"({"set": [{"static": "A", "field": "b"}]})", "set[0]: missing \"value\""},
      // Limits: no run without end, no value that wraps into range.
      {R"({"duration": 1e12})", "duration: expected at most 604800 seconds"},
      {R"({"duration": 600000, "frame": 0.0001})", "duration: a run of 600000 s"},
      {R"({"steps": [{"at": 1e300, "state": true}]})", "steps[0].at: expected at most"},
      {R"({"prefs": {"k": 18446744073709551615}})", "prefs.k: expected a 32-bit integer"},
      {R"({"prefs": {"k": 4294967296}})", "prefs.k: expected a 32-bit integer"},
      {R"({"http": [{"path": "/a", "status": 4294967496}]})",
       "http[0].status: expected a whole number from 100 to 599"},
      {R"({"seed": 18446744073709551615})", "seed: expected a whole number from 0 to 4294967295"},
      {R"({"screen": [4294967297, 10]})", "screen[0]: expected a whole number from 1 to 100000"},
      {R"({"files": {"saves/": "AA=="}})", "files.saves/: a file name is relative, names a file"},
  };
  for (const auto& c : cases) {
    try {
      app::ParseScenario(json::parse(c.scenario), "s.json", "");
      // Reached only when nothing was thrown. An exception of another type, such as a JSON syntax
      // error in a row, is not caught here and ends the whole test.
      ADD_FAILURE() << "accepted " << c.scenario;
    } catch (const app::ScenarioError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.scenario << " -> " << e.what();
    }
  }
}

// The two steps at 2 s keep their order from the text, so the sort must be stable. The relative
// "data" is joined to the folder "t", while the absolute path stays as it is.
TEST(Scenario, StepsInTimeOrderAndPathsFromTheScenarioFolder) {
  auto s = app::ParseScenario(json::parse(R"({
      "data": "data", "persistent": "/tmp/p",
      "steps": [{"at": 2, "state": true}, {"at": 1, "quit": true}, {"at": 2, "probe": ["A"]}]})"),
                              "t/s.json", "t");
  EXPECT_EQ(s.data, "t/data");
  EXPECT_EQ(s.persistent, "/tmp/p");
  ASSERT_EQ(s.steps.size(), 3u);
  EXPECT_EQ(s.steps[0].verb, "quit");
  EXPECT_EQ(s.steps[1].verb, "state");
  EXPECT_EQ(s.steps[2].verb, "probe");
  EXPECT_EQ(s.steps[2].Where(), "steps[2] (at 2 s, probe)");
}

TEST(Scenario, HttpExpansionReachesNestedStrings) {
  // The value is changed in place. One string holds the placeholder twice, to show that replacing
  // goes on after the first hit; the number and the plain string must come through untouched.
  json v = json::parse(R"({"a": "${http}/x", "b": ["${http}${http}", 3], "c": "none"})");
  app::ExpandHttp(v, "http://127.0.0.1:9");
  EXPECT_EQ(v["a"], "http://127.0.0.1:9/x");
  EXPECT_EQ(v["b"][0], "http://127.0.0.1:9http://127.0.0.1:9");
  EXPECT_EQ(v["b"][1], 3);
  EXPECT_EQ(v["c"], "none");
}

}  // namespace
