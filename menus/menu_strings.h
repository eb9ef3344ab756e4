// The two one-character-per-entry strings of the menu's economy, kept in preferences:
// the star string (character i is the star count of level i + 1 as a digit '0'..'3') and the
// ball unlock string (character n - 1 is '1' when ball n is owned). Entries outside a string
// read as empty ('0') and are never written; a short unlock string is padded with '0'.
#pragma once

#include <string>

namespace menus {

// ---- star string ----

// The star digit of `level` (from 1); '0' for a level outside 1..length.
char StarDigit(const std::string& stars, int level);
// Sets the digit of `level`; false (nothing written) for a level outside 1..length.
bool SetStarDigit(std::string& stars, int level, char digit);

// What the level-complete star check does for a completed level.
struct StarCheck {
  int pops = 2;      // stars that pop in: 2, or 3 for three stars picked up
  char digit = '0';  // the level's digit after the check (never lower than before)
  bool changed = false;  // the string was raised and is to be written back
};
// Raises the level's digit to at least '1', then to '2' (fewer than three stars picked up) or
// '3' (three or more); a digit is never lowered. A level without a digit changes nothing.
StarCheck CheckStars(std::string& stars, int level, int starsPicked);

// How many of a level's three star images a star count shows: 0 none, 3 all, anything else the
// first two (one and two stars look the same).
int StarsShown(int starCount);

// ---- ball unlock string ----

// The unlock string padded with '0' to `length` characters (longer strings are kept whole).
std::string PaddedUnlocks(std::string unlocks, size_t length);
// Ball `ball` (from 1) is owned.
bool IsOwned(const std::string& unlocks, int ball);
// Marks ball `ball` owned; false (nothing changed) for a ball outside the string.
bool MarkOwned(std::string& unlocks, int ball);

}  // namespace menus
