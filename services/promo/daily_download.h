// The once-a-day download of the image ad and the video ad. Two preferences remember the package
// whose file was fetched last and the date of that fetch: a new promoted package is fetched at
// once, the same package again only on a later calendar day. The file goes through a temporary
// beside it and replaces the old one only when it arrived whole; the completion (on a worker
// thread) posts everything it does to the main-thread queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/web_request.h"
#include "services/hub/date_time.h"

namespace promo {

// The date text of the preferences: "MM/dd/yyyy HH:mm:ss" (the platform's default date-and-time
// form), always of a date at 00:00:00.
std::string DateText(const DateTime& date);
// Reads "M/d/yyyy" with an optional " H:mm:ss"; nullopt for anything else.
std::optional<DateTime> ParseDateText(const std::string& text);
// The device's local date, time of day 00:00:00.
DateTime Today();

class DailyDownload {
 public:
  // `packageKey` and `dateKey` name the preferences; `fileName` (starting with "/") the file in
  // the persistent data folder; `what` names the download in log lines; `options` bound the
  // file's size and the time it may take.
  DailyDownload(std::string packageKey, std::string dateKey, std::string fileName, std::string what,
                engine::net::RequestOptions options);

  // Whether `package` is due: a package other than the recorded one, or no readable date, or a
  // recorded date at least one day before today.
  bool IsDue(const std::string& package) const;
  // A download started and not yet ended (its completion not yet run on the main thread).
  bool busy() const { return *busy_; }

  // The daily step for the configured `package` (nullptr: no configuration, logged): `download`
  // when it is due, otherwise `finished` at once. Nothing while a download is under way.
  void Step(const std::string* package, const std::function<void()>& download,
            const std::function<void()>& finished);
  // Downloads `link` into the file. When it arrives, on the main thread: today's date and
  // `package` are recorded, then `finished` runs. A failure (a file over the size bound and a
  // time-out included) is logged and records nothing; so is a link that is not a web address,
  // which is not fetched. With no network `finished` runs at once; while another download is
  // under way, nothing.
  void Fetch(const std::string& link, const std::string& package, std::function<void()> finished);

  const std::string& fileName() const { return fileName_; }

 private:
  std::string packageKey_, dateKey_, fileName_, what_;
  engine::net::RequestOptions options_;
  std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
};

}  // namespace promo
