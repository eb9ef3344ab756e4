// A calendar date and time of day with no time zone attached, counted as the platform's date-time
// counts it: 100-nanosecond ticks since 0001-01-01 00:00:00 (the zero date-time). The server
// time, the device's local time and the services save's stored dates use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct DateTime {
  static constexpr int64_t kTicksPerSecond = 10'000'000;

  int64_t ticks = 0;

  // The date-time of these parts; nullopt for an impossible one (month 13, 30 February, hour
  // 24, year 0 or after 9999, ...).
  static std::optional<DateTime> From(int year, int month, int day, int hour = 0, int minute = 0,
                                      int second = 0);
  // Seconds since 1970-01-01 00:00:00 (as a wall clock reads, no zone).
  static DateTime FromUnixSeconds(int64_t seconds);

  // Later by `seconds` (fractions to the tick).
  DateTime AddSeconds(double seconds) const;

  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;

  // "2027-01-05 07:08:09"
  std::string ToString() const;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};
