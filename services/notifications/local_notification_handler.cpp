/*
 * Turns the app's pause and resume events into calls on the native bridge. The link between the
 * two is a "#"-separated id string in the preferences: scheduling appends to it, while cancelling
 * reads it back, cancels the valid ids and empties it. The pause handler acts only when the bridge
 * also has its plug-in object, whereas the operations themselves, callable by name too, test just
 * for the bridge.
 */
#include "services/notifications/local_notification_handler.h"

#include <charconv>

#include "engine/core/random.h"
#include "engine/storage/prefs.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/config/game_constants.h"

REGISTER_COMPONENT(LocalNotificationHandler_Pelmora);
REGISTER_COMPONENT(OneSignalHandler_Pelmora);

namespace {

// The pieces of `text` between "#" separators, empty pieces kept.
std::vector<std::string> SplitIds(const std::string& text) {
  // One empty piece to start with, so that back() is valid from the first character. "1001#1002#"
  // gives "1001", "1002" and an empty last piece.
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '#') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// A piece of the id list as an integer: a decimal integer with white space around it allowed;
// anything else, or a number beyond 32 bits, reads as 0.
int ParseId(const std::string& piece) {
  size_t b = piece.find_first_not_of(" \t\r\n");
  size_t e = piece.find_last_not_of(" \t\r\n");
  // A blank piece has to leave here, before the positions are used as offsets.
  if (b == std::string::npos) return 0;
  const char* first = piece.data() + b;
  const char* last = piece.data() + e + 1;
  // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over by hand.
  if (*first == '+') ++first;
  int v = 0;
  auto [p, ec] = std::from_chars(first, last, v);
  // Stopping short of the end means trailing text: "12x" reads as 0, not 12.
  if (ec != std::errc() || p != last) return 0;
  return v;
}

// The bridge, when it can reach the plug-in.
PelmoraLibHandler_Pelmora* Plugin() {
  PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get();
  return bridge && bridge->nativeFunctionalities ? bridge : nullptr;
}

}  // namespace

void LocalNotificationHandler_Pelmora::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("notificationTexts", notificationTexts);
  r.f("currentNotification", currentNotification);
  r.m("ScheduleNotifications", &LocalNotificationHandler_Pelmora::ScheduleNotifications);
  r.m("CancelNotifications", &LocalNotificationHandler_Pelmora::CancelNotifications);
}

void LocalNotificationHandler_Pelmora::Awake() { Instance.Reset(this); }

void LocalNotificationHandler_Pelmora::OnApplicationPause(bool paused) {
  if (!Plugin()) return;  // nothing scheduled or cancelled; the stored ids stay
  if (paused) {
    ScheduleNotifications();
  } else {
    CancelNotifications();
  }
}

void LocalNotificationHandler_Pelmora::ScheduleNotifications() {
  PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get();
  if (!bridge) {
    engine::Log::Error(engine::Describe(this) + ": no native bridge; notifications not scheduled");
    return;
  }
  const int count = static_cast<int>(notificationTexts.size());
  for (int day = 1; day <= count; ++day) {
    notificationId = kFirstId + day;
    // The list is read and written back in each step, before the bridge is called, so an id is on
    // record by the time its notification exists. Ids restart at 1001 on each call; a second call
    // without a cancel between them lists the same ids again.
    notificationString = engine::Prefs::GetString(GameConstants_Pelmora::NOTIFICATION_IDS) +
                         std::to_string(notificationId) + "#";
    engine::Prefs::SetString(GameConstants_Pelmora::NOTIFICATION_IDS, notificationString);
    // Each day draws independently, so one text may come up twice and another not at all.
    const std::string& text = notificationTexts[static_cast<size_t>(engine::Random::Range(0, count))];
    bridge->SetLocalNotification(notificationId, DaysToMilliSeconds(day), text);
  }
}

void LocalNotificationHandler_Pelmora::CancelNotifications() {
  PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get();
  if (!bridge) {
    // The ids stay stored for a run that can cancel them.
    engine::Log::Error(engine::Describe(this) + ": no native bridge; notifications not cancelled");
    return;
  }
  notificationString = engine::Prefs::GetString(GameConstants_Pelmora::NOTIFICATION_IDS);
  for (const std::string& piece : SplitIds(notificationString)) {
    notificationId = ParseId(piece);
    // The "#" after the last id leaves an empty piece, which reads as 0 and is passed over here.
    if (notificationId > 0) bridge->CancelNotification(notificationId);
  }
  engine::Prefs::SetString(GameConstants_Pelmora::NOTIFICATION_IDS, "");
}

void LocalNotificationHandler_Pelmora::ScheduleNotification(int day,
                                                            const std::string& notificationText) {
  PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get();
  if (!bridge) {
    engine::Log::Error(engine::Describe(this) + ": no native bridge; notification not scheduled");
    return;
  }
  // The id is not added to the stored list, which is what CancelNotifications works from.
  bridge->SetLocalNotification(currentNotification, DaysToMilliSeconds(day), notificationText);
}

void OneSignalHandler_Pelmora::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("OneSignalID", OneSignalID);
}
