/*
 * Decides whether a promoted package's file must be fetched today, fetches it, and remembers the
 * outcome in two preferences. Step asks IsDue and runs at most one of its two callbacks; Fetch
 * does the transfer and writes the preferences that a later IsDue reads back through
 * ParseDateText. The busy flag is shared with the running request, so both Step and Fetch see a
 * transfer as under way until its main-thread completion has started.
 */
#include "services/promo/daily_download.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/net/web_address.h"
#include "engine/net/web_request.h"
#include "engine/storage/prefs.h"
#include "sdk/device/device.h"
#include "services/hub/main_thread.h"
#include "services/promo/promo_common.h"

namespace promo {

namespace {

constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;

// Reads one to `maxDigits` decimal digits at `p`, then the separator `sep` (0: the end).
bool Field(const char*& p, size_t maxDigits, char sep, int* out) {
  int v = 0;
  size_t n = 0;
  // Stopping at `maxDigits` makes a longer number fail the separator test: with two digits
  // allowed, "123/" stops at '3', which is not '/'.
  for (; n < maxDigits && *p >= '0' && *p <= '9'; ++n, ++p) v = v * 10 + (*p - '0');
  if (n == 0 || *p != sep) return false;
  // For the end marker the pointer stays on the terminator, so the caller can compare it with the
  // text's real length.
  if (sep) ++p;
  *out = v;
  return true;
}

}  // namespace

std::string DateText(const DateTime& date) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", date.month(), date.day(),
                date.year(), date.hour(), date.minute(), date.second());
  return buf;
}

std::optional<DateTime> ParseDateText(const std::string& text) {
  const char* p = text.c_str();
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!Field(p, 2, '/', &month) || !Field(p, 2, '/', &day)) return std::nullopt;
  const bool withTime = text.find(' ') != std::string::npos;
  if (!Field(p, 4, withTime ? ' ' : '\0', &year)) return std::nullopt;
  if (withTime && (!Field(p, 2, ':', &hour) || !Field(p, 2, ':', &minute) ||
                   !Field(p, 2, '\0', &second))) {
    return std::nullopt;
  }
  if (p != text.c_str() + text.size()) return std::nullopt;  // a NUL inside the text
  // Only digit counts and separators have been checked so far; a month of 13 still reaches From.
  return DateTime::From(year, month, day, hour, minute, second);
}

DateTime Today() {
  DateTime now = DateTime::FromUnixSeconds(sdk::device::Get().LocalTime());
  return DateTime{now.ticks - now.ticks % kTicksPerDay};
}

DailyDownload::DailyDownload(std::string packageKey, std::string dateKey, std::string fileName,
                             std::string what, engine::net::RequestOptions options)
    : packageKey_(std::move(packageKey)),
      dateKey_(std::move(dateKey)),
      fileName_(std::move(fileName)),
      what_(std::move(what)),
      options_(options) {}

// Example: a stored 03/04 18:00 lies six hours before midnight of 03/05, which divides to 0 days,
// so the package is due only on 03/06. A stored date in the future gives zero or a negative count
// and is not due either.
bool DailyDownload::IsDue(const std::string& package) const {
  if (!engine::Prefs::HasKey(packageKey_) || engine::Prefs::GetString(packageKey_) != package ||
      !engine::Prefs::HasKey(dateKey_)) {
    return true;
  }
  const std::string text = engine::Prefs::GetString(dateKey_);
  std::optional<DateTime> last = ParseDateText(text);
  if (!last) {
    engine::Log::Warning(what_ + ": the stored date '" + text + "' is no date; downloading");
    return true;
  }
  // Whole days, cut towards zero.
  return (Today().ticks - last->ticks) / kTicksPerDay >= 1;
}

void DailyDownload::Step(const std::string* package, const std::function<void()>& download,
                         const std::function<void()>& finished) {
  if (!package) {
    engine::Log::Error(what_ + ": no configuration holder; nothing downloaded");
    finished();
  } else if (*busy_) {
    engine::Log::Warning(what_ + ": a download is already under way");
  } else if (IsDue(*package)) {
    download();
  } else {
    finished();
  }
}

void DailyDownload::Fetch(const std::string& link, const std::string& package,
                          std::function<void()> finished) {
  if (!NetworkReachable()) {
    finished();
    return;
  }
  if (*busy_) {
    engine::Log::Warning(what_ + ": a download is already under way");
    return;
  }
  if (std::string problem = engine::net::WebAddressProblem(link); !problem.empty()) {
    engine::Log::Error(what_ + " not downloaded: " + problem);
    return;
  }
  *busy_ = true;
  // The completion captures copies of what it needs and not the object, so it can still run after
  // the DailyDownload is gone.
  std::shared_ptr<bool> busy = busy_;
  const std::string what = what_, packageKey = packageKey_, dateKey = dateKey_,
                    fileName = fileName_;
  engine::net::Download(
      link, PersistentFile(fileName_),
      [=](const engine::net::WebRequest& request) {
        // A worker thread: only the outcome is read here; the rest runs on the main thread.
        const bool ok = request.result() == engine::net::Result::Success;
        const std::string error = request.error();
        MainThread::Call([=] {
          *busy = false;
          // The busy flag is cleared before this test, so a failure does not block the next
          // attempt, and `finished` may itself start another transfer.
          if (!ok) {
            engine::Log::Error(what + " not downloaded from " + link + ": " + error);
            return;
          }
          ReportFileWritten(fileName);
          // The date is that of the arrival, so a transfer that runs past midnight counts for the
          // new day.
          engine::Prefs::SetString(dateKey, DateText(Today()));
          engine::Prefs::SetString(packageKey, package);
          if (finished) finished();
        });
      },
      options_);
}

}  // namespace promo
