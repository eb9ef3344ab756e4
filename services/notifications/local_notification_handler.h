// Brings the player back with local notifications: whenever the app is paused, one notification
// per configured text is scheduled through the native plug-in, one a day for as many days as
// there are texts; whenever it resumes they are all cancelled. The ids of the scheduled
// notifications are kept in the preference "NotificationIds" ("1001#1002#1003#"), so that a later
// run (the native bridge cancels them when it starts) can still cancel what an earlier run left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"

class LocalNotificationHandler_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<LocalNotificationHandler_Pelmora> Instance;  // set at creation

  // Notification ids are this base plus the text's number, counted from 1.
  static constexpr int kFirstId = 1000;

  std::vector<std::string> notificationTexts;  // scene value: the messages, one per day
  std::string notificationString;              // the id list last read or written
  int notificationId = 0;                      // id of the current step
  std::vector<int> allNotifications;           // not used by this game
  int currentNotification = 0;                 // id used by ScheduleNotification

  // Schedules notification 1000 + i after i days for i = 1..N (N texts), each with a text
  // picked at random, and appends each id to the stored list.
  void ScheduleNotifications();
  // Cancels every id in the stored list (pieces that are no positive integer are skipped) and
  // empties the list.
  void CancelNotifications();
  // Schedules one notification with id `currentNotification` after `day` days.
  void ScheduleNotification(int day, const std::string& notificationText);

  // Unit conversions, all in 64 bits (days in milliseconds pass 32 bits from the 25th day).
  static int64_t SecondsToMilliSeconds(int64_t seconds) { return seconds * 1000; }
  static int64_t MinutesToSeconds(int64_t minutes) { return minutes * 60; }
  static int64_t HoursToMinutes(int64_t hours) { return hours * 60; }
  static int64_t DaysToHours(int64_t days) { return days * 24; }
  static int64_t HoursToMilliSeconds(int64_t hours) { return hours * 3600000; }
  static int64_t DaysToMilliSeconds(int64_t days) { return days * 86400000; }

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnApplicationPause(bool paused) override;
};

// An inert push-notification component: it holds its scene values and does nothing.
class OneSignalHandler_Pelmora : public engine::Behaviour {
 public:
  static inline bool requiresUserPrivacyConsent = false;
  std::string OneSignalID;  // scene value; not read

  void Reflect(engine::Reflector& r) override;
};
