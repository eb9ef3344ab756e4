/*
 * Checks that records described by a Reflect method turn into JSON and back, and that the stored
 * list tracks its capacity and changes. One sample record with nested parts and lists passes
 * through the tests. Writing follows the order of the Reflect calls, and reading matches keys by
 * exact name. Bad input is tested against a filled record, which has to come out unchanged. The
 * list tests stand apart and use no JSON.
 */
#include <gtest/gtest.h>

#include "engine/storage/json/json_record.h"
#include "engine/storage/list.h"

using engine::List;
namespace jsonrec = engine::jsonrec;

namespace {

// The numbers are written out because they are what stored records contain; changing one would
// change the meaning of saved data.
enum class Net { Own = 0, First = 1, Second = 2 };

struct Delay {
  float after = 0;
  int level = 0;
  void Reflect(engine::Reflector& r) {
    r.f("after", after);
    r.f("level", level);
  }
};

// Shaped like the remote configuration: enums, nested records, lists of each.
struct Config {
  Net showing = Net::First;
  int count = 0;
  bool enabled = false;
  std::string message;
  // An empty link is written as null and null reads back as empty, whereas null for the plain
  // message string is an error.
  std::optional<std::string> link;
  List<Net> networks;
  std::vector<int> levels;
  Delay delay;
  List<Delay> delays;
  void Reflect(engine::Reflector& r) {
    r.f("showing", showing);
    r.f("count", count);
    r.f("enabled", enabled);
    r.f("message", message);
    r.f("link", link);
    r.f("networks", networks);
    r.f("levels", levels);
    r.f("delay", delay);
    r.f("delays", delays);
  }
};

// Each field differs from its default, so a field lost in writing or reading shows up when the
// JSON texts are compared.
Config Sample() {
  Config c;
  c.showing = Net::Second;
  c.count = 7;
  c.enabled = true;
  c.message = "hi";
  c.link = "http://x";
  c.networks.Add(Net::Own);
  c.networks.Add(Net::Second);
  c.levels = {3, 7};
  // 1.5 and 0.25 are exact in binary, so the expected text needs no rounding.
  c.delay = {1.5f, 2};
  c.delays.Add({0.25f, 1});
  return c;
}

}  // namespace

// Scene data may name enum members; stored records still write numbers.
ENGINE_ENUM_NAMES(Net, "Own", "First", "Second")

TEST(JsonRecords, WritesFieldsInDeclarationOrderWithEnumsAsNumbers) {
  EXPECT_EQ(jsonrec::ToJson(Sample()),
            R"({"showing":2,"count":7,"enabled":true,"message":"hi","link":"http://x",)"
            R"("networks":[0,2],"levels":[3,7],"delay":{"after":1.5,"level":2},)"
            R"("delays":[{"after":0.25,"level":1}]})");
  Config none;
  EXPECT_NE(jsonrec::ToJson(none).find(R"("link":null)"), std::string::npos);
}

TEST(JsonRecords, ReadsBackWhatItWrites) {
  Config back;
  std::string error;
  ASSERT_TRUE(jsonrec::FromJson(jsonrec::ToJson(Sample()), back, &error)) << error;
  // Config has no equality operator, so records are compared through their JSON text.
  EXPECT_EQ(jsonrec::ToJson(back), jsonrec::ToJson(Sample()));
  // A list read from JSON grows item by item.
  EXPECT_EQ(back.networks.capacity(), 4);
  // Two networks were read, and each Add counts as one change.
  EXPECT_EQ(back.networks.version(), 2);
}

TEST(JsonRecords, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  Config c;
  std::string error;
  ASSERT_TRUE(jsonrec::FromJson(
      R"({"count":3,"Count":9,"extra":{"deep":[1]},"delay":{"level":4,"unknown":true}})", c,
      &error))
      << error;
  EXPECT_EQ(c.count, 3);  // names are case-sensitive: "Count" is no field
  EXPECT_EQ(c.showing, Net::First);
  EXPECT_FALSE(c.link.has_value());
  EXPECT_EQ(c.delay.level, 4);
  EXPECT_EQ(c.delay.after, 0.f);  // a nested record starts from its own defaults
  EXPECT_TRUE(c.networks.empty());

  Config empty;
  ASSERT_TRUE(jsonrec::FromJson("{}", empty, &error));
  EXPECT_EQ(jsonrec::ToJson(empty), jsonrec::ToJson(Config{}));
  // Sets the link first, so that the null read next has something to clear.
  ASSERT_TRUE(jsonrec::FromJson(R"({"link":"a"})", empty, &error));
  ASSERT_TRUE(jsonrec::FromJson(R"({"link":null})", empty, &error));
  EXPECT_FALSE(empty.link.has_value());
}

TEST(JsonRecords, WrongTypesAreErrorsAndLeaveTheRecordAsItWas) {
  // Values must fit the field, not just be numbers: 1.5 is not truncated, 3000000000 exceeds a
  // 32-bit int, and 1e39 and -3.5e38 lie beyond a float's range of about 3.4e38. Where a valid
  // count precedes a bad nested value, the count must not be kept either.
  struct Case {
    const char* text;
    const char* names;  // the error names the field
  } cases[] = {
      {R"({"count":"7"})", "count"},
      {R"({"count":1.5})", "count"},
      {R"({"count":3000000000})", "count"},
      {R"({"enabled":1})", "enabled"},
      {R"({"message":5})", "message"},
      {R"({"message":null})", "message"},
      {R"({"showing":"2"})", "showing"},
      {R"({"networks":5})", "networks"},
      {R"({"levels":[1,"a"]})", "levels"},
      {R"({"delay":[]})", "delay"},
      {R"({"delays":[{"level":1},{"level":"x"}]})", "delays"},
      {R"({"count":2,"delay":{"after":"soon"}})", "after"},
      {R"({"delay":{"after":1e39}})", "after"},
      {R"({"delays":[{"after":-3.5e38}]})", "after"},
      {R"([])", "object"},
      {R"(5)", "object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts from filled values, so both a partly read record and one reset to defaults would be
    // noticed.
    Config record = Sample();
    std::string error;
    EXPECT_FALSE(jsonrec::FromJson(c.text, record, &error));
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
    EXPECT_EQ(jsonrec::ToJson(record), jsonrec::ToJson(Sample())) << "half-filled";
  }
}

TEST(JsonRecords, MalformedTextIsAnError) {
  // Numbers beyond a double and nesting deep enough to overflow the stack of recursive copies
  // are refused like any syntax error.
  std::string deep = "{\"levels\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const std::string& text :
       {std::string(), std::string("{"), std::string(R"({"count":})"), std::string("{'count':1}"),
        std::string("{} x"), std::string("{\"message\":\"\xff\"}"),
        std::string(R"({"count":1e400})"), std::string(R"({"delay":{"after":-1e400}})"),
        std::string("1e400"), deep, std::string(257, '[') + std::string(257, ']')}) {
    // Shortened because one of the texts is over 200,000 characters long.
    SCOPED_TRACE(text.substr(0, 40));
    Config record = Sample();
    std::string error;
    EXPECT_FALSE(jsonrec::FromJson(text, record, &error));
    EXPECT_NE(error.find("malformed JSON"), std::string::npos) << error;
    EXPECT_EQ(record.count, 7);
  }
  engine::json value;
  std::string error;
  // 256 nested arrays are the deepest accepted; the list above refuses 257.
  EXPECT_TRUE(jsonrec::Parse(std::string(256, '[') + std::string(256, ']'), &value, &error))
      << error;
  // The escaped quote must not end the string, or the braces after it would be taken for nesting.
  EXPECT_TRUE(jsonrec::Parse(R"({"text": "[[[[\"{{{{"})", &value, &error)) << "strings skipped";
}

TEST(JsonRecords, InvalidUtf8InAStringIsReplacedWhenWritten) {
  Config c;
  // The byte 0xFF cannot occur in UTF-8; it is written as U+FFFD, which is EF BF BD in bytes.
  c.message = "a\xff";
  EXPECT_NE(jsonrec::ToJson(c).find("\"message\":\"a\xEF\xBF\xBD\""), std::string::npos)
      << jsonrec::ToJson(c);
}

TEST(StoredList, GrowsAndCountsChangesLikeThePlatformList) {
  List<int> l;
  EXPECT_EQ(l.capacity(), 0);
  std::vector<int> capacities;
  for (int i = 0; i < 9; ++i) {
    l.Add(i);
    capacities.push_back(l.capacity());
  }
  // The first Add allocates 4 places and a full list doubles, so the 5th item brings 8 and the 9th
  // brings 16.
  EXPECT_EQ(capacities, (std::vector<int>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
  EXPECT_EQ(l.version(), 9);
  l.Set(0, 5);
  l.RemoveAt(8);
  // Nine Adds, one Set and one RemoveAt make 11; the two Clear calls below bring it to 13 and keep
  // the capacity.
  EXPECT_EQ(l.version(), 11);
  EXPECT_EQ(l.size(), 8);
  EXPECT_EQ(l[0], 5);
  l.Clear();
  l.Clear();  // counts even when already empty
  EXPECT_EQ(l.version(), 13);
  EXPECT_EQ(l.capacity(), 16);
  // The list is empty by now, so even index 0 is out of range and throws.
  EXPECT_THROW(l[0], engine::ScriptError);
  EXPECT_THROW(l.RemoveAt(-1), engine::ScriptError);
  EXPECT_THROW(l.Set(3, 1), engine::ScriptError);
}
