// Ads through the hub with the SDK stand-in answering on its worker thread: rewarded videos and
// the delivery of their rewards on the main thread, the interstitial requests by list entry,
// the level-failed rule, the banner, and the wording of reward toasts.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/simulated_ads.h"
#include "services/ads/iron_source_handler.h"
#include "services/analytics/analytics_handler.h"
#include "services/bridge/bridge_manager.h"
#include "services/bridge/game_link.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/config/server_data_handler.h"
#include "services/hub/main_thread.h"
#include "services/hub/plugin_manager.h"
#include "services/localisation/language_handler.h"
#include "services/localisation/text_reader.h"
#include "services/save/game_data_handler.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;

// Builds one game object with the hub, its configuration, the ad handler and the bridge, all
// served by the simulated SDK. What the game would pay out for a video is recorded in `payouts`,
// so the tests can follow a reward from the SDK's worker thread to the game.
class HubAds : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // These are static and outlive a test. With -1 as the last position, the first rotation step
    // lands on index 0, whatever ran before.
    PluginManager::RotationInterstitialAdsPreference = -1;
    PluginManager::RotationRewardedAdsPreference = -1;
    PluginManager::LevelFailCount = 0;
    GameLink::Reset();
    // The game is reduced to two callbacks, one for Revive and one for Coins, so a reward for
    // another placement leaves `payouts` empty.
    GameLink::Get().OnContinueCheckpoint = [this] { Paid("Revive"); };
    GameLink::Get().RewardMultiplierCoins = [this] { Paid("Coins"); };
    // Configured before the components exist, so the SDK's own start already answers on the worker
    // thread.
    Ads(sdk::Thread::Worker, "reward_then_close");

    GameObject* g = GameObject::Create("PluginManager");
    config = g->AddComponent<ServerDataHandler>();
    BaseData& loaded = config->BaseData;  // as the fixed values leave every configuration
    loaded.InterstitialAdsShowingType = loaded.RewardedAdsShowingType =
        ADSHOWINGTYPE::BACKUP_ROTATIONAL;
    // With four entries and a count of 2, requests start in turn at index 0 and 1, while 2 and 3
    // are reached only as backups after failures.
    loaded.BackupRotationalInterstitialAdsCount = loaded.BackupRotationalRewardedAdsCount = 2;
    loaded.InterstitialAds = loaded.RewardVideoAds = std::vector<ADS>(4, ADS::IRONSOURCE);
    g->AddComponent<GameDataHandler>();
    g->AddComponent<MainThread>();
    g->AddComponent<PelmoraLibHandler_Pelmora>();  // native toasts
    g->AddComponent<AnalyticsHandler_Pelmora>();
    hub = g->AddComponent<PluginManager>();
    handler = g->AddComponent<IronSourceHandler>();
    bridge = g->AddComponent<BridgeManager_Pelmora>();
    Frames();  // the hub's start-up (offline without a probe) and the SDK's start
    // Has to follow the start-up frame, which leaves the hub offline. While this is false, a
    // request does nothing and a show only toasts.
    hub->isInternetAvailable = true;
  }

  // Starts from fresh AdSettings, so everything except the timing and the order goes back to its
  // default, including a fill plan set earlier.
  static void Ads(sdk::Thread thread, const std::string& order) {
    sdk::ads::AdSettings s;
    s.timing = {0, thread};
    s.order = order;
    sdk::ads::Simulated().Configure(s);
  }
  void Paid(const std::string& what) {
    payouts.push_back(what);
    // Once a payout arrives on another thread this stays false, even if later ones are on the main
    // thread. It is also true when nothing was paid, so it is checked next to `payouts`.
    payoutOnMainThread = payoutOnMainThread && std::this_thread::get_id() == main;
  }
  // A rewarded video requested and found (the SDK has one from its start).
  void VideoInHand() {
    hub->RequestRewardedVideoAd();
    Frames(2);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(hub->LoadedRewardedAd, ADS::IRONSOURCE);
  }
  std::vector<std::string> Texts(const std::string& ev) const {
    std::vector<std::string> out;
    // Takes "text", else "name", else an empty text, so one helper serves toasts as well as named
    // events.
    for (const auto& f : Events(ev)) out.push_back(f.value("text", f.value("name", "")));
    return out;
  }
  // Counts the lines that contain at least the given fields; further fields in a line are ignored.
  // {"op": "show"} alone therefore counts rewarded and interstitial shows together.
  int Count(const std::string& ev, const nlohmann::json& fields) const {
    int n = 0;
    for (const auto& f : Events(ev)) {
      // The test for the key must come before the comparison: indexing a const JSON object with a
      // missing key is undefined behaviour.
      bool all = true;
      for (auto it = fields.begin(); it != fields.end(); ++it)
        all = all && f.contains(it.key()) && f[it.key()] == it.value();
      n += all ? 1 : 0;
    }
    return n;
  }

  std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> payouts;
  bool payoutOnMainThread = true;
  ServerDataHandler* config = nullptr;
  PluginManager* hub = nullptr;
  IronSourceHandler* handler = nullptr;
  BridgeManager_Pelmora* bridge = nullptr;
};

// ---- rewarded videos ----

struct OrderCase {
  const char* order;  // also the case's name
  std::vector<std::string> paid;
  bool flagLeft;  // the reward mark left for the next video
};

class RewardOrder : public HubAds, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RewardOrder, OnlyARewardBeforeTheClosePaysAndEveryCloseAsksForTheNextVideo) {
  const OrderCase c = GetParam();
  // Replaces the order chosen in SetUp before the video is shown, as the show plays out by it.
  Ads(sdk::Thread::Worker, c.order);
  VideoInHand();
  hub->ShowRewardedVideoAd(RewardType_Pelmora::Coins);
  // The video is used up by the show call itself, before the SDK has answered anything.
  EXPECT_EQ(hub->LoadedRewardedAd, ADS::NONE);
  EXPECT_EQ(hub->RewardPlacement, RewardType_Pelmora::Coins);
  Frames(3);
  EXPECT_EQ(payouts, c.paid);
  EXPECT_TRUE(payoutOnMainThread);
  // A close pays if the mark is already set and then clears it. When the reward comes after the
  // close, nobody is left to take the mark, so it stays set.
  EXPECT_EQ(handler->isRewardAvailable.load(), c.flagLeft);
  // Only NONE is ruled out, since by now the new request may be either loading or already
  // answered.
  EXPECT_NE(hub->LoadedRewardedAd, ADS::NONE) << "the next video is asked for";
  EXPECT_EQ(Count("ad", {{"op", "show"}, {"format", "rewarded"}, {"placement", "Coins"}}), 1);
}

INSTANTIATE_TEST_SUITE_P(HubAds, RewardOrder,
                         ::testing::Values(OrderCase{"reward_then_close", {"Coins"}, false},
                                           OrderCase{"close_no_reward", {}, false},
                                           OrderCase{"close_then_reward", {}, true}),
                         [](const auto& info) { return std::string(info.param.order); });

TEST_F(HubAds, AStaleRewardMarkPaysTheNextVideoEvenWithoutItsOwnReward) {
  Ads(sdk::Thread::Worker, "close_then_reward");
  VideoInHand();
  hub->ShowRewardedVideoAd(RewardType_Pelmora::Revive);
  Frames(3);
  ASSERT_TRUE(payouts.empty());
  // The first video is over and has left its mark. From here on the SDK gives no reward, so the
  // single "Revive" at the end can only come from that mark.
  Ads(sdk::Thread::Worker, "close_no_reward");
  Frames(3);
  ASSERT_EQ(hub->LoadedRewardedAd, ADS::IRONSOURCE);
  hub->ShowRewardedVideoAd(RewardType_Pelmora::Revive);
  Frames(3);
  EXPECT_EQ(payouts, (std::vector<std::string>{"Revive"}));
}

TEST_F(HubAds, ARewardPostedWhileTimeStandsStillIsPaidOnceTimeRunsAgain) {
  VideoInHand();
  engine::Time::SetTimeScale(0);
  hub->ShowRewardedVideoAd(RewardType_Pelmora::Coins);
  // The other tests need three frames for a payout, so thirty show that the reward is held back
  // and not merely late.
  Frames(30);
  EXPECT_TRUE(payouts.empty()) << "the queue does not drain at time scale 0";
  engine::Time::SetTimeScale(1);
  Frames(2);
  EXPECT_EQ(payouts, (std::vector<std::string>{"Coins"}));
}

TEST_F(HubAds, OtherPlacementsPayNothingInTheGameButTellTheListeners) {
  std::vector<RewardType_Pelmora> heard;
  // The event is static and would keep this callback, with its reference to `heard`, beyond the
  // test; hence the token and the Unsubscribe below.
  int token = BridgeManager_Pelmora::RewardedVideoWatched.Subscribe(
      [&heard](RewardType_Pelmora p) { heard.push_back(p); });
  VideoInHand();
  hub->ShowRewardedVideoAd(RewardType_Pelmora::Unlock);
  Frames(3);
  BridgeManager_Pelmora::RewardedVideoWatched.Unsubscribe(token);
  EXPECT_TRUE(payouts.empty());
  EXPECT_EQ(heard, (std::vector<RewardType_Pelmora>{RewardType_Pelmora::Unlock}));
  EXPECT_NE(hub->LoadedRewardedAd, ADS::NONE) << "the next video is asked for";
}

TEST_F(HubAds, AShowWithoutAVideoOrOfflineOnlyToasts) {
  Ads(sdk::Thread::Worker, "reward_then_close");
  hub->ShowRewardedVideoAd(RewardType_Pelmora::Coins);  // nothing requested yet
  hub->isInternetAvailable = false;
  // Being offline is reported with its own toast, although there is no video either. The two
  // toasts below stand in the order of the two shows.
  hub->ShowRewardedVideoAd(RewardType_Pelmora::Coins);
  hub->RequestRewardedVideoAd();  // offline: nothing
  Frames(3);
  EXPECT_EQ(Texts("toast"),
            (std::vector<std::string>{"Please Wait Ad Loading", "Network Not Available"}));
  EXPECT_EQ(hub->LoadedRewardedAd, ADS::NONE);
  EXPECT_EQ(Count("ad", {{"op", "show"}}), 0);
  EXPECT_TRUE(payouts.empty());
}

TEST_F(HubAds, ARewardedListWithAnUnservedNetworkStaysPending) {
  config->BaseData.RewardVideoAds = {ADS::PELMORA, ADS::IRONSOURCE};
  hub->RequestRewardedVideoAd();  // index 0: no restart for rewarded requests
  Frames(3);
  EXPECT_EQ(hub->LoadedRewardedAd, ADS::LOADING);
  hub->RequestRewardedVideoAd();
  // Had the second request gone through, the rotation would have moved the index from 0 to 1.
  EXPECT_EQ(hub->RewardedVideoAdIndex, 0) << "a pending request ignores further ones";
  hub->ShowRewardedVideoAd(RewardType_Pelmora::Coins);
  EXPECT_EQ(Texts("toast"), (std::vector<std::string>{"Please Wait Ad Loading"}));
}

TEST_F(HubAds, WithoutVideosThePollWalksTheListOnceAFrame) {
  // The SDK started again with no fill: it has no video.
  sdk::ads::Simulated().Reset();
  sdk::ads::AdSettings s;
  s.timing = {0, sdk::Thread::Worker};
  s.rewardedFill = sdk::Plan(nlohmann::json(false));
  sdk::ads::Simulated().Configure(s);
  // The listener is set again before the handler starts the SDK, so that the answers to this start
  // reach it.
  sdk::ads::Get().SetListener(handler);
  handler->Initialize();
  Frames(2);
  ASSERT_FALSE(handler->IsRewardedVideoAvailable());
  hub->RequestRewardedVideoAd();
  std::vector<int> attempts;
  for (int i = 0; i < 6; ++i) {
    // Read before the frame runs, so the first value is where the request itself began. Each frame
    // then fails one attempt: 0 and 1 from the rotation, 2 and 3 from the backups, and back to 0.
    attempts.push_back(hub->RewardedVideoAdIndex);
    Frames();
  }
  EXPECT_EQ(attempts, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  // The walk has no last attempt. With no video to be had, the request just stays pending.
  EXPECT_EQ(hub->LoadedRewardedAd, ADS::LOADING);
}

// ---- interstitials ----

struct ListCase {
  const char* name;
  std::vector<ADS> list;
  int index;      // the request's start
  ADS state;      // the state it leaves
  bool sdkAsked;  // the SDK was asked to load
};

class InterstitialList : public HubAds, public ::testing::WithParamInterface<ListCase> {};

TEST_P(InterstitialList, TheEntryReachedDecidesTheRequest) {
  const ListCase c = GetParam();
  config->BaseData.InterstitialAds = c.list;
  sdk::ads::AdSettings s;
  s.timing = {5, sdk::Thread::Worker};  // no answer within the test
  sdk::ads::Simulated().Configure(s);
  // The start index is given outright, so the rotation plays no part and each case begins at the
  // entry it names.
  hub->RequestInterstitial(c.index);
  Frames(2);
  EXPECT_EQ(hub->LoadedAd, c.state);
  EXPECT_EQ(Count("ad", {{"op", "request"}, {"format", "interstitial"}}), c.sdkAsked ? 1 : 0);
  hub->ShowInterstialAd();
  // A show uses up only an ad that is loaded. A pending request is left as it was, and neither
  // case reaches the SDK.
  EXPECT_EQ(hub->LoadedAd, c.state == ADS::LOADING ? ADS::LOADING : ADS::NONE);
  EXPECT_EQ(Count("ad", {{"op", "show"}}), 0);
}

// In StateValueRestarts entry 1 holds NONE, which is no network, so the request starts over at
// entry 0 and asks the SDK there. ServedAfterOwnAds begins at 1 and never meets the own ads before
// it. In EmptyList index 0 is already out of range, which ends the request at NONE.
INSTANTIATE_TEST_SUITE_P(
    HubAds, InterstitialList,
    ::testing::Values(
        // An unserved network stays pending for good.
        ListCase{"UnservedFirst",
                 {ADS::ADMOB, ADS::IRONSOURCE, ADS::IRONSOURCE},
                 0,
                 ADS::LOADING,
                 false},
        // The maker's own ads restart once at entry 0, and end there.
        ListCase{"OwnAdsAtZero", {ADS::PELMORA, ADS::IRONSOURCE}, 0, ADS::NONE, false},
        ListCase{"ServedAfterOwnAds", {ADS::PELMORA, ADS::IRONSOURCE}, 1, ADS::LOADING, true},
        ListCase{"StateValueRestarts", {ADS::IRONSOURCE, ADS::NONE}, 1, ADS::LOADING, true},
        ListCase{"EmptyList", {}, 0, ADS::NONE, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HubAds, ALoadedInterstitialShowsOnceAndClosingAsksForTheNext) {
  hub->RequestInterstitial();
  Frames(4);
  ASSERT_EQ(hub->LoadedAd, ADS::IRONSOURCE);
  // The rotation went from -1 to 0 here; the request made by the close below takes the next step,
  // to 1.
  EXPECT_EQ(hub->RequestInterstitialIndex, 0);
  hub->ShowInterstialAd();
  EXPECT_EQ(hub->LoadedAd, ADS::NONE);
  Frames(4);  // opened, shown, closed: the next request starts at the next rotation entry
  EXPECT_EQ(Count("ad", {{"op", "show"}, {"format", "interstitial"}}), 1);
  EXPECT_EQ(hub->RequestInterstitialIndex, 1);
  EXPECT_EQ(hub->LoadedAd, ADS::IRONSOURCE);
}

TEST_F(HubAds, WithAlternatingAdsEveryOtherLevelFailureFromTheFirstShows) {
  config->BaseData.isalterAds = true;
  for (int i = 0; i < 5; ++i) hub->ShowLevelFailedInterstitialAd();
  // The counter also rises on the failures that show nothing. Of the five, the first, third and
  // fifth try an ad, which gives the 3 below.
  EXPECT_EQ(PluginManager::LevelFailCount, 5);
  EXPECT_EQ(capture->ErrorsContaining("Level Failed Ad Called"), 3);
  EXPECT_EQ(Count("analytics", {{"kind", "design"}, {"name", "LF_page"}}), 3);

  config->BaseData.isalterAds = false;
  hub->ShowLevelFailedInterstitialAd();
  hub->ShowLevelFailedInterstitialAd();
  // Without alternation both further failures count, 3 + 2 = 5, and the counter still moves on, to
  // 7.
  EXPECT_EQ(Count("analytics", {{"kind", "design"}, {"name", "LF_page"}}), 5);
  EXPECT_EQ(PluginManager::LevelFailCount, 7);
}

// ---- banner ----

TEST_F(HubAds, TheBannerLoadsAtTheFirstShowAndIsOnlyDisplayedAfter) {
  handler->ShowBanner(false, sdk::ads::BannerPosition::Bottom);
  EXPECT_EQ(Count("ad", {{"format", "banner"}}), 0) << "nothing to hide yet";
  handler->ShowBanner(true, sdk::ads::BannerPosition::Bottom);
  // Asks for the top, but a banner that is already loaded is only displayed again. Its line
  // carries no position, and the one from the first show stays.
  handler->ShowBanner(true, sdk::ads::BannerPosition::Top);
  handler->ShowBanner(false, sdk::ads::BannerPosition::Top);
  std::vector<nlohmann::json> banner;
  for (const auto& f : Events("ad"))
    if (f.value("format", "") == "banner") banner.push_back(f);
  ASSERT_EQ(banner.size(), 3u);
  EXPECT_EQ(banner[0]["position"], "bottom");
  EXPECT_EQ(banner[1]["loaded"], true);
  EXPECT_FALSE(banner[1].contains("position"));
  EXPECT_EQ(banner[2]["op"], "banner_hide");
}

// ---- toast wording ----

TEST_F(HubAds, RewardToastsCarryTheirAmountBeforeThePhraseOrInItsZerosAtIndex13) {
  // Builds a tab-separated table with a key column and fourteen languages, 0 to 13. Only language
  // 13 has a text with a zero in it as the place for the amount.
  std::string header = "Key", row = "Coins Added Successfully";
  for (int i = 0; i < 14; ++i) {
    header += "\tL" + std::to_string(i);
    row += i == 13 ? "\t0 coins, well done" : "\tCoins Added Successfully";
  }
  // The row for keys ends in fourteen tabs, so the phrase is known but its text is empty in every
  // language.
  GameObject::Create("Texts")->AddComponent<Localization::TextReader>()->ReadTable(
      header + "\n" + row + "\nKeys Added Successfully" + std::string(14, '\t') + "\n");
  GameObject::Create("Language")->AddComponent<LanguageHandler>();
  Frames();
  // The amount is split off and the rest is looked up as a key. Language 0 puts "250" in front of
  // the text, while language 13 puts it in place of the zero: "0 coins" becomes "250 coins". An
  // empty text leaves just "3 ", and a message that is no reward phrase passes through unchanged.
  struct Case {
    int language;
    const char* msg;
    const char* shown;
  } cases[] = {{0, "250 Coins Added Successfully", "250 Coins Added Successfully"},
               {13, "250 Coins Added Successfully", "250 coins, well done"},
               {0, "3 Keys Added Successfully", "3 "},  // the table has no text for it
               {0, "Welcome back", "Welcome back"}};
  for (const Case& c : cases) {
    LanguageHandler::SetCurrentLanguageIndex(c.language);
    EXPECT_EQ(BridgeManager_Pelmora::ToastText(c.msg), c.shown) << c.msg;
  }
}

}  // namespace
