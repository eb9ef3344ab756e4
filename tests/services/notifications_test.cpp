// Local notifications scheduled at a pause and cancelled at a resume (and when the native
// bridge starts), their stored id list, and the haptics facade's switch.
#include <gtest/gtest.h>

#include "engine/storage/prefs.h"
#include "sdk/haptics/haptics.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/notifications/haptic_touch_manager.h"
#include "services/notifications/local_notification_handler.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;
using nlohmann::json;

// The stored list is one string in which each id is followed by '#', for example "1001#1002#".
constexpr const char* kIds = "NotificationIds";

class Notifications : public ServicesTest {
 protected:
  // The hub's object with the bridge (started) and the notification handler.
  void Start(std::vector<std::string> texts, bool withBridge = true) {
    Scenes({{"Start", "[]"}});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
    engine::Runtime::Get().BeginBatch();
    GameObject* g = GameObject::Create("PluginManager");
    // Without the bridge this pointer stays null, so tests that pass false must not use it.
    if (withBridge) bridge = g->AddComponent<PelmoraLibHandler_Pelmora>();
    handler = g->AddComponent<LocalNotificationHandler_Pelmora>();
    handler->notificationTexts = std::move(texts);
    engine::Runtime::Get().EndBatch();
    // The bridge starts in this frame and cancels the ids it finds stored. A test that wants a
    // list to survive must store it after Start; one that checks the cancelling at start-up stores
    // it before.
    Frames(1);
  }
  // The native calls of one method, their arguments in order.
  std::vector<json> Calls(const std::string& method) const {
    std::vector<json> out;
    for (const auto& e : Events("native"))
      if (e["method"] == method) out.push_back(e["args"]);
    return out;
  }
  std::vector<int> Cancelled() const {
    std::vector<int> ids;
    // The first argument of the native call is the id. The order of the calls is kept, and an id
    // cancelled twice appears twice.
    for (const json& args : Calls("CancelNotification")) ids.push_back(args[0]);
    return ids;
  }

  PelmoraLibHandler_Pelmora* bridge = nullptr;
  LocalNotificationHandler_Pelmora* handler = nullptr;
};

TEST_F(Notifications, APauseSchedulesOnePerTextADayApartAndAResumeCancelsThemAll) {
  Start({"one", "two", "three"});
  engine::Runtime::Get().SendPause(true);
  auto scheduled = Calls("SetNotification");
  ASSERT_EQ(scheduled.size(), 3u);
  // Ids count up from 1001 and delays from one day, so the second notification has id 1002 and a
  // delay of 172800000 ms. Which text falls on which day is not fixed, so each one is compared
  // with all three.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(scheduled[i][0], 1001 + i);
    EXPECT_EQ(scheduled[i][1], int64_t{86400000} * (i + 1));
    EXPECT_TRUE(scheduled[i][3] == "one" || scheduled[i][3] == "two" || scheduled[i][3] == "three")
        << scheduled[i];
    EXPECT_EQ(scheduled[i][7], "channel_id");
  }
  EXPECT_EQ(engine::Prefs::GetString(kIds), "1001#1002#1003#");
  EXPECT_EQ(handler->notificationString, "1001#1002#1003#");

  // The resume reads back the list written by the pause, cancels in the stored order and then
  // empties it, so the same ids are not cancelled again at the next resume.
  engine::Runtime::Get().SendPause(false);
  EXPECT_EQ(Cancelled(), (std::vector<int>{1001, 1002, 1003}));
  EXPECT_EQ(engine::Prefs::GetString(kIds), "");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Notifications, DelaysOfManyDaysAreCarriedInSixtyFourBits) {
  // From the 25th day on a delay in milliseconds no longer fits 32 bits.
  Start(std::vector<std::string>(30, "back"));
  engine::Runtime::Get().SendPause(true);
  auto scheduled = Calls("SetNotification");
  ASSERT_EQ(scheduled.size(), 30u);
  // Index 24 is the 25th day: 2160000000 ms, above the 32-bit limit of 2147483647. The 24th day,
  // 2073600000 ms, would still fit, so a shorter list would not show an overflow.
  EXPECT_EQ(scheduled[24][1].get<int64_t>(), int64_t{25} * 86400000);
  EXPECT_EQ(scheduled[29][1].get<int64_t>(), int64_t{2592000000});
  EXPECT_EQ(LocalNotificationHandler_Pelmora::DaysToMilliSeconds(30), int64_t{2592000000});
  // 600 hours are 25 days, so this conversion crosses the same limit on its own, as do the 3000000
  // seconds below.
  EXPECT_EQ(LocalNotificationHandler_Pelmora::HoursToMilliSeconds(600), int64_t{2160000000});
  EXPECT_EQ(LocalNotificationHandler_Pelmora::SecondsToMilliSeconds(3000000), int64_t{3000000000});
  EXPECT_EQ(LocalNotificationHandler_Pelmora::DaysToHours(2), 48);
  EXPECT_EQ(LocalNotificationHandler_Pelmora::HoursToMinutes(2), 120);
  EXPECT_EQ(LocalNotificationHandler_Pelmora::MinutesToSeconds(2), 120);
}

TEST_F(Notifications, CancellingReadsEveryPieceOfTheListAndSkipsWhatIsNoPositiveId) {
  struct Case {
    const char* stored;
    std::vector<int> cancelled;
  };
  const Case cases[] = {
      {"abc#1005#", {1005}},
      {"1001#1002#1001#1002#", {1001, 1002, 1001, 1002}},  // two pauses without a resume
      {"#-4#0# 1003 #99999999999#1004", {1003, 1004}},
      {"", {}},
  };
  Start({"one"});
  for (const Case& c : cases) {
    capture->ClearEvents();
    engine::Prefs::SetString(kIds, c.stored);
    handler->CancelNotifications();
    EXPECT_EQ(Cancelled(), c.cancelled) << c.stored;
    EXPECT_EQ(engine::Prefs::GetString(kIds), "") << c.stored;
  }
}

TEST_F(Notifications, TheBridgeCancelsWhatAnEarlierRunLeftWhenItStarts) {
  engine::Prefs::SetString(kIds, "1001#1002#");
  Start({"one"});
  EXPECT_EQ(Cancelled(), (std::vector<int>{1001, 1002}));
  EXPECT_EQ(engine::Prefs::GetString(kIds), "");
}

TEST_F(Notifications, NoTextsScheduleNothingAndLeaveTheListAsItIs) {
  Start({});
  // Stored after Start, since the bridge would have emptied it on starting. A pause with no texts
  // must not overwrite the ids, or notifications already scheduled could no longer be cancelled.
  engine::Prefs::SetString(kIds, "1001#");
  engine::Runtime::Get().SendPause(true);
  EXPECT_TRUE(Calls("SetNotification").empty());
  EXPECT_EQ(engine::Prefs::GetString(kIds), "1001#");
}

TEST_F(Notifications, WithoutThePluginNothingIsScheduledOrCancelledAndTheListStays) {
  Start({"one", "two"}, /*withBridge=*/false);
  engine::Prefs::SetString(kIds, "1001#");
  engine::Runtime::Get().SendPause(true);
  engine::Runtime::Get().SendPause(false);
  EXPECT_TRUE(Events("native").empty());
  EXPECT_EQ(engine::Prefs::GetString(kIds), "1001#");
  // Asked directly, the handler keeps the ids for a run that can cancel them.
  handler->CancelNotifications();
  EXPECT_EQ(engine::Prefs::GetString(kIds), "1001#");
  // The count covers the whole test, so the single error belongs to the direct call: the pause and
  // the resume before it pass without this message.
  EXPECT_EQ(capture->ErrorsContaining("no native bridge"), 1);
}

TEST_F(Notifications, OneNotificationGoesWithTheIdTheSceneSets) {
  Start({});
  // The id comes from this field and not from the numbering that starts at 1001. The first
  // argument of the call is in days, and 26 days are again more than 32 bits can hold.
  handler->currentNotification = 77;
  handler->ScheduleNotification(26, "late");
  auto scheduled = Calls("SetNotification");
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0][0], 77);
  EXPECT_EQ(scheduled[0][1].get<int64_t>(), int64_t{26} * 86400000);
  EXPECT_EQ(scheduled[0][3], "late");
}

// ---- haptics ----

class Haptics : public ServicesTest {
 protected:
  std::vector<std::string> Patterns() const {
    std::vector<std::string> out;
    for (const auto& e : Events("haptic")) out.push_back(e["pattern"]);
    return out;
  }
  // Plays seven patterns in a fixed order that the expected list follows. The first and the last
  // both give "selection", and HeavyHapticTouchs gives "warning", not a second "heavy".
  static void PlayAll() {
    HapticTouchManager::HapticButton();
    HapticTouchManager::HapticSuccess();
    HapticTouchManager::LightHapticTouch();
    HapticTouchManager::MediumHapticTouch();
    HapticTouchManager::HeavyHapticTouch();
    HapticTouchManager::HeavyHapticTouchs();
    HapticTouchManager().PlayButton();
  }
};

TEST_F(Haptics, EachOperationPlaysItsPatternWhileTheSwitchIsOn) {
  EXPECT_TRUE(HapticTouchManager::IsHaptic()) << "no stored value reads as on";
  PlayAll();
  EXPECT_EQ(Patterns(), (std::vector<std::string>{"selection", "success", "light", "medium",
                                                   "heavy", "warning", "selection"}));
}

TEST_F(Haptics, SwitchedOffEveryPatternIsSilent) {
  // The overload with an argument stores the switch, and the one without reads it. Reading the
  // preference with -1 as its default tells a stored 0 from a missing key, which would count as
  // on.
  HapticTouchManager::IsHaptic(false);
  EXPECT_EQ(engine::Prefs::GetInt("IsHaptic", -1), 0);
  EXPECT_FALSE(HapticTouchManager::IsHaptic());
  PlayAll();
  EXPECT_TRUE(Patterns().empty());
  HapticTouchManager::IsHaptic(true);
  EXPECT_EQ(engine::Prefs::GetInt("IsHaptic", -1), 1);
  // Only this one pattern is expected, so the calls made while the switch was off were dropped and
  // not kept for later.
  HapticTouchManager::LightHapticTouch();
  EXPECT_EQ(Patterns(), std::vector<std::string>{"light"});
}

TEST_F(Haptics, TheSupportQueryIsTheLibrarys) {
  EXPECT_TRUE(HapticTouchManager::IsHapticAvailable());
  // Support is turned off in the simulated library, and the answer changes at once, so it is asked
  // for again on each query and not remembered from the first.
  sdk::haptics::Simulated().Configure(nlohmann::json{{"supported", false}});
  EXPECT_FALSE(HapticTouchManager::IsHapticAvailable());
}

}  // namespace
