// Analytics, attribution, haptics, device services and the settings as a whole.
#include "fixture.h"
#include "sdk/ads/simulated_ads.h"
#include "sdk/analytics/analytics.h"
#include "sdk/device/device.h"
#include "sdk/haptics/haptics.h"

using namespace sdk_test;

namespace {
class ServicesTest : public SdkTest {};
}  // namespace

TEST_F(ServicesTest, AnalyticsAndAttributionEventsCarryTheirValuesButNoKeys) {
  using namespace sdk::analytics;
  Get().Initialize("game-key-123", "secret-456");
  GetAttribution().Init("dev-key-789", "com.maker.ball");
  GetAttribution().Start();
  // The three start calls above write entries 0 to 2 of the analytics lines, so the first event is
  // entry 3 and the last of the four is entry 6.
  Get().DesignEvent("level_complete_3");
  Get().DesignEvent("LC_page", 12.0f);
  Get().ProgressionEvent(ProgressionStatus::Complete, "level_3");
  GetAttribution().LogEvent("LC_page", {{"LC_page", "12"}});
  auto l = Lines("analytics");
  ASSERT_EQ(l.size(), 7u);
  // The whole object is compared, which also shows that an event sent without a value has no
  // "value" field at all.
  EXPECT_EQ(l[3].fields, json({{"kind", "design"}, {"name", "level_complete_3"}}));
  EXPECT_EQ(l[4].fields["value"], 12.0);
  EXPECT_EQ(l[5].fields,
            json({{"kind", "progression"}, {"status", "Complete"}, {"name", "level_3"}}));
  EXPECT_EQ(l[6].fields,
            json({{"kind", "attribution"}, {"name", "LC_page"}, {"params", {{"LC_page", "12"}}}}));
  // The search covers the complete trace and not just the analytics lines, so a key leaking into
  // some other kind of line fails as well.
  std::string all = AllTrace();
  for (const char* key : {"game-key-123", "secret-456", "dev-key-789"})
    EXPECT_EQ(all.find(key), std::string::npos) << key;
}

TEST_F(ServicesTest, HapticPatternsAndSupport) {
  using namespace sdk::haptics;
  Get().Play(Pattern::LightImpact);
  Get().Play(Pattern::Warning);
  EXPECT_EQ(Field("haptic", "pattern"), (std::vector<std::string>{"light", "warning"}));
  sdk::Configure({{"haptics", {{"supported", false}}}});
  EXPECT_FALSE(Get().IsSupported());
  // Playing an unsupported haptic still writes a line; only its "played" field tells that nothing
  // was felt.
  Get().Play(Pattern::Selection);
  EXPECT_EQ(Lines("haptic").back().fields["played"], false);
}

TEST_F(ServicesTest, ReachabilityFromSettingsAndStepsAndLinksTraced) {
  using namespace sdk::device;
  EXPECT_EQ(Get().GetReachability(), Reachability::ViaLocalAreaNetwork);
  sdk::Configure({{"device", {{"reachability", "carrier"}}}});
  EXPECT_EQ(Get().GetReachability(), Reachability::ViaCarrierDataNetwork);
  // A step changes the state while the test runs and wins over the "carrier" configured before it.
  EXPECT_TRUE(sdk::Fire({{"device", {{"reachability", "none"}}}}));
  EXPECT_EQ(Get().GetReachability(), Reachability::NotReachable);
  Get().OpenURL("market://details?id=com.maker.ball");
  EXPECT_EQ(Field("url", "url"), (std::vector<std::string>{"market://details?id=com.maker.ball"}));
}

TEST_F(ServicesTest, BadSettingsNameTheKeyAndChangeNothing) {
  // Set before the bad settings are tried, so that the end of the test can tell whether one of
  // them altered the ads part.
  sdk::Configure({{"ads", {{"order", "close_then_reward"}}}});
  struct Case {
    json settings;
    const char* message;
  } cases[] = {
      {{{"ads", {{"latency", "slow"}}}}, "sdk.ads.latency: expected a number"},
      {{{"ads", {{"fill", {true, 3}}}}}, "sdk.ads.fill[1]: expected true or false"},
      {{{"ads", {{"speed", 1}}}}, "sdk.ads.speed: unknown setting"},
      {{{"social", {{"login", "maybe"}}}}, "sdk.social.login: expected one of"},
      {{{"native", {{"alert", 5}}}}, "sdk.native.alert: expected a text or null"},
      {{{"adverts", {}}}, "sdk.adverts: unknown setting"},
      {{{"ads", {{"order", "manual"}}}, {"device", {{"reachability", "wifi"}}}},
       "sdk.device.reachability"},
  };
  for (auto& c : cases) {
    try {
      sdk::Configure(c.settings);
      // This records a failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.settings.dump() << " was accepted";
    } catch (const sdk::SettingsError& e) {
      // The message is searched as a part of the error text. The last case gives just the path of
      // the key, so its wording after that is left open.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // The last case's good ads part was not applied either, and naming another kind keeps it.
  sdk::Configure({{"haptics", {{"supported", true}}}});
  // No listener is needed, because the check below reads the trace.
  sdk::ads::Get().SetListener(nullptr);
  sdk::ads::Get().Init("k", {sdk::ads::AdUnit::RewardedVideo});
  Seconds(0.5);
  sdk::ads::Get().ShowRewardedVideo();
  Seconds(0.5);
  auto ads = Lines("ad");
  ASSERT_GE(ads.size(), 2u);
  // The reward can be the last ad line only if the close came before it. With the reward first,
  // the close would stand here.
  EXPECT_EQ(ads.back().fields["event"], "rewarded_reward") << "close_then_reward still holds";
}
