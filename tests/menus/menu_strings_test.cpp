// The star string and the ball unlock string: reads, raises and marks, including entries outside
// the stored string, which read as empty and are never written.
#include <gtest/gtest.h>

#include <string>

#include "menus/menu_strings.h"

namespace {

TEST(StarString, DigitOfALevelAndLevelsWithoutADigit) {
  struct Case {
    std::string stars;
    int level;
    char digit;
  } cases[] = {
      {"0123000000", 1, '0'}, {"0123000000", 2, '1'}, {"0123000000", 4, '3'},
      {"0000000003", 10, '3'},
      {"0000000003", 11, '0'},  // levels 11 to 15 lie beyond the ten digits
      {"0000000003", 15, '0'}, {"0000000003", 0, '0'},  // no level chosen in the menu
      {"3333333333", -1, '0'}, {"32", 3, '0'},          // a short (corrupt) string
      {"", 1, '0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menus::StarDigit(c.stars, c.level), c.digit) << c.stars << " level " << c.level;
  }
}

TEST(StarString, CheckRaisesTheDigitNeverLowersItAndNeverWritesOutOfRange) {
  struct Case {
    std::string before;
    int level;
    int starsPicked;
    std::string after;
    int pops;
    char digit;
    bool changed;
  } cases[] = {
      {"0000000000", 1, 0, "2000000000", 2, '2', true},  // every completed level stores 2
      {"0000000000", 1, 2, "2000000000", 2, '2', true},
      {"1000000000", 1, 1, "2000000000", 2, '2', true},
      {"0000000000", 3, 3, "0030000000", 3, '3', true},
      {"0000000000", 10, 5, "0000000003", 3, '3', true},  // three or more: three stars
      {"2000000000", 1, 3, "3000000000", 3, '3', true},
      {"3000000000", 1, 1, "3000000000", 2, '3', false},  // a stored 3 stays
      {"2000000000", 1, 2, "2000000000", 2, '2', false},
      {"0000000000", 0, 3, "0000000000", 3, '3', false},  // no level chosen
      {"0000000000", 12, 2, "0000000000", 2, '2', false},  // no digit for level 12
      {"00", 5, 2, "00", 2, '2', false},                   // short string: not extended
  };
  for (const Case& c : cases) {
    std::string stars = c.before;
    menus::StarCheck r = menus::CheckStars(stars, c.level, c.starsPicked);
    EXPECT_EQ(stars, c.after) << c.before << " level " << c.level;
    EXPECT_EQ(r.pops, c.pops) << c.before << " level " << c.level;
    EXPECT_EQ(r.digit, c.digit) << c.before << " level " << c.level;
    EXPECT_EQ(r.changed, c.changed) << c.before << " level " << c.level;
  }
}

TEST(StarString, StarImagesShownForACount) {
  struct Case {
    int count, shown;
  } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {9, 2}, {17, 2}, {-15, 2}};
  for (const Case& c : cases) EXPECT_EQ(menus::StarsShown(c.count), c.shown) << c.count;
}

TEST(UnlockString, PaddedOwnedAndMarked) {
  EXPECT_EQ(menus::PaddedUnlocks("", 11), "00000000000");
  EXPECT_EQ(menus::PaddedUnlocks("1", 11), "10000000000");
  EXPECT_EQ(menus::PaddedUnlocks("10100000000", 11), "10100000000");
  EXPECT_EQ(menus::PaddedUnlocks("101000000001", 11), "101000000001");  // kept whole

  struct Case {
    std::string unlocks;
    int ball;
    bool owned;
    std::string marked;  // after MarkOwned
    bool markable;
  } cases[] = {
      {"10000000000", 1, true, "10000000000", true},
      {"10000000000", 2, false, "11000000000", true},
      {"10000000000", 11, false, "10000000001", true},
      {"10000000000", 12, false, "10000000000", false},  // beyond the string
      {"10000000000", 0, false, "10000000000", false},
      {"1x000000000", 2, false, "11000000000", true},  // a stray character reads as locked
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menus::IsOwned(c.unlocks, c.ball), c.owned) << c.unlocks << " ball " << c.ball;
    std::string s = c.unlocks;
    EXPECT_EQ(menus::MarkOwned(s, c.ball), c.markable) << c.unlocks << " ball " << c.ball;
    EXPECT_EQ(s, c.marked) << c.unlocks << " ball " << c.ball;
  }
}

}  // namespace
