// Answers of the time service ("day-month-year#hour:minute:second") into a date-time: refused or
// read as a possible date and time, which prints as the parts it was read from and runs on by the
// seconds since the app started.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/hub/plugin_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto t = PluginManager::StringToDateTime(text);
  if (!t) return 0;
  auto again = DateTime::From(t->year(), t->month(), t->day(), t->hour(), t->minute(),
                              t->second());
  if (!again || *again != *t) std::abort();
  char want[32];
  std::snprintf(want, sizeof want, "%04d-%02d-%02d %02d:%02d:%02d", t->year(), t->month(),
                t->day(), t->hour(), t->minute(), t->second());
  if (t->ToString() != want) std::abort();
  // A week of running after the answer.
  DateTime later = t->AddSeconds(7 * 86400.0 + 0.5);
  if (later.ticks <= t->ticks || later.ToString().empty()) std::abort();
  return 0;
}
