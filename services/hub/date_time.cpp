/*
 * Converts between calendar parts and a single tick count, leaning on the chrono calendar for
 * month lengths and leap years. Chrono counts days from 1970, so kEpochDays is added on the way in
 * and subtracted on the way out. From checks its parts; FromUnixSeconds and AddSeconds do not
 * check the range of their result.
 */
#include "services/hub/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using namespace std::chrono;

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kTicksPerDay = kSecondsPerDay * DateTime::kTicksPerSecond;

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 719162;

int64_t DaysSinceZero(const year_month_day& ymd) {
  return static_cast<int64_t>(sys_days(ymd).time_since_epoch().count()) + kEpochDays;
}

// Expects ticks of zero or more, since integer division rounds toward zero.
year_month_day DateOf(int64_t ticks) {
  int64_t days = ticks / kTicksPerDay - kEpochDays;
  return year_month_day(sys_days(std::chrono::days(days)));
}

int64_t SecondOfDay(int64_t ticks) { return (ticks % kTicksPerDay) / DateTime::kTicksPerSecond; }

}  // namespace

std::optional<DateTime> DateTime::From(int y, int mo, int d, int h, int mi, int s) {
  if (y < 1 || y > 9999 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) {
    return std::nullopt;
  }
  // Tested before the casts below, where a negative number would wrap to a large unsigned one.
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                     std::chrono::day(static_cast<unsigned>(d))};
  // Catches days the month lacks, such as 30 February or 29 February 2023.
  if (!ymd.ok()) return std::nullopt;
  // For 1970-01-02 00:00:01 this is 719163 * 86400 + 1 = 62135683201 seconds.
  int64_t secs = DaysSinceZero(ymd) * kSecondsPerDay + h * 3600 + mi * 60 + s;
  return DateTime{secs * kTicksPerSecond};
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  return DateTime{(seconds + kEpochDays * kSecondsPerDay) * kTicksPerSecond};
}

// Rounds to the nearest tick, so 0.25 adds 2500000; a negative value moves the time back.
DateTime DateTime::AddSeconds(double seconds) const {
  return DateTime{ticks + static_cast<int64_t>(std::llround(seconds * kTicksPerSecond))};
}

int DateTime::year() const { return static_cast<int>(DateOf(ticks).year()); }
int DateTime::month() const { return static_cast<int>(static_cast<unsigned>(DateOf(ticks).month())); }
int DateTime::day() const { return static_cast<int>(static_cast<unsigned>(DateOf(ticks).day())); }
int DateTime::hour() const { return static_cast<int>(SecondOfDay(ticks) / 3600); }
// Second 3725 of the day is 62 whole minutes, and 62 % 60 leaves 2, giving 01:02:05.
int DateTime::minute() const { return static_cast<int>(SecondOfDay(ticks) / 60 % 60); }
int DateTime::second() const { return static_cast<int>(SecondOfDay(ticks) % 60); }

std::string DateTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year(), month(), day(), hour(),
                minute(), second());
  return buf;
}
