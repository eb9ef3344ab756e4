/*
 * Reads and writes single characters of the star and unlock strings by a number that counts from
 * 1, so entry n sits at index n - 1. The accessors share one range check, and the star check is
 * built on the digit reader and writer.
 */
#include "menus/menu_strings.h"

namespace menus {

namespace {
bool InRange(const std::string& s, int entry) {
  // The lower bound is tested first, so a negative number never reaches the unsigned cast.
  return entry >= 1 && static_cast<size_t>(entry) <= s.size();
}
}  // namespace

char StarDigit(const std::string& stars, int level) {
  return InRange(stars, level) ? stars[static_cast<size_t>(level - 1)] : '0';
}

bool SetStarDigit(std::string& stars, int level, char digit) {
  if (!InRange(stars, level)) return false;
  stars[static_cast<size_t>(level - 1)] = digit;
  return true;
}

StarCheck CheckStars(std::string& stars, int level, int starsPicked) {
  StarCheck r;
  r.pops = starsPicked < 3 ? 2 : 3;
  const char target = starsPicked < 3 ? '2' : '3';
  r.digit = StarDigit(stars, level);
  if (r.digit < target) r.digit = target;
  // With two stars picked up, '1' becomes '2' and counts as changed, while '3' stays. For a level
  // outside the string the write fails, so changed stays false.
  r.changed = StarDigit(stars, level) != r.digit && SetStarDigit(stars, level, r.digit);
  return r;
}

int StarsShown(int starCount) {
  if (starCount == 0) return 0;
  if (starCount == 3) return 3;
  return 2;
}

std::string PaddedUnlocks(std::string unlocks, size_t length) {
  if (unlocks.size() < length) unlocks.append(length - unlocks.size(), '0');
  return unlocks;
}

bool IsOwned(const std::string& unlocks, int ball) {
  return InRange(unlocks, ball) && unlocks[static_cast<size_t>(ball - 1)] == '1';
}

bool MarkOwned(std::string& unlocks, int ball) {
  if (!InRange(unlocks, ball)) return false;
  unlocks[static_cast<size_t>(ball - 1)] = '1';
  return true;
}

}  // namespace menus
