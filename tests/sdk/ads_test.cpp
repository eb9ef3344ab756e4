/*
 * Drives the simulated ad network through its public interface and compares what the listener
 * hears, what the availability getters say and which ad lines reach the trace. A test first calls
 * Start with its settings, then shows or loads ads and runs frames; delayed answers come only as
 * those frames pass, so each expected list is exact. The recorder notes the arrival thread with
 * each event, because the default delivery is on a worker and only a setting moves it to the main
 * thread.
 */
#include "fixture.h"
#include "sdk/ads/simulated_ads.h"

using namespace sdk_test;
using namespace sdk::ads;

namespace {

// Records each event with the thread it arrived on.
struct Recorder : AdListener {
  // One callback as it arrived. The thread is reduced to a flag at once, since it can't be found
  // out later from the test's own thread.
  struct Got {
    std::string event;
    bool onMain;
  };
  std::vector<Got> got;
  // Taken when the fixture is built, on the thread that later runs the test and its frames.
  std::thread::id main = std::this_thread::get_id();
  // Clearing got leaves this as it was, so after a case without a reward it still holds the
  // placement of an earlier case.
  std::string lastPlacement;
  // Compares the calling thread with main, so it has to be called from inside the callback itself.
  void Add(const std::string& e) { got.push_back({e, std::this_thread::get_id() == main}); }
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (auto& g : got) out.push_back(g.event);
    return out;
  }
  void OnRewardedVideoOpened() override { Add("opened"); }
  void OnRewardedVideoClosed() override { Add("closed"); }
  void OnRewardedVideoAvailabilityChanged(bool a) override { Add(a ? "available" : "unavailable"); }
  void OnRewardedVideoStarted() override { Add("started"); }
  void OnRewardedVideoEnded() override { Add("ended"); }
  void OnRewardedVideoRewarded(const Placement& p) override {
    lastPlacement = p.name;
    Add("rewarded");
  }
  void OnRewardedVideoShowFailed(const std::string&) override { Add("show_failed"); }
  void OnInterstitialReady() override { Add("i_ready"); }
  void OnInterstitialLoadFailed(const std::string&) override { Add("i_load_failed"); }
  void OnInterstitialShowSucceeded() override { Add("i_show_succeeded"); }
  void OnInterstitialShowFailed(const std::string&) override { Add("i_show_failed"); }
  void OnInterstitialClicked() override { Add("i_clicked"); }
  void OnInterstitialOpened() override { Add("i_opened"); }
  void OnInterstitialClosed() override { Add("i_closed"); }
};

class AdsTest : public SdkTest {
 protected:
  // The settings go in before Init because Init already requests the first rewarded video, and the
  // listener goes in before it so that the answer to this request is recorded.
  void Start(const json& settings) {
    sdk::Configure({{"ads", settings}});
    Get().SetListener(&rec);
    Get().Init("secret-app-key", {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
  }
  void TearDown() override {
    // The listener is detached before the base class resets the SDK, and before rec is destroyed
    // with the fixture.
    Get().ClearListener(&rec);
    SdkTest::TearDown();
  }
  Recorder rec;
};

}  // namespace

// The request between init and validate comes from Init itself; no test line asks for a rewarded
// video. Its answer needs one frame even at latency 0, so the frame runs before the whole trace is
// searched for the key.
TEST_F(AdsTest, InitIsTracedWithItsUnitsAndNeverTheKey) {
  Start({{"latency", 0}});
  Get().ValidateIntegration();
  auto init = Lines("ad").at(0).fields;
  EXPECT_EQ(init["op"], "init");
  EXPECT_EQ(init["network"], "IRONSOURCE");
  EXPECT_EQ(init["units"], json::array({"rewarded", "interstitial", "banner"}));
  Frames(1);
  EXPECT_EQ(AllTrace().find("secret-app-key"), std::string::npos);
  EXPECT_EQ(Field("ad", "op"), (std::vector<std::string>{"init", "request", "validate", "ready"}));
}

TEST_F(AdsTest, RewardedVideoLoadsItselfThenEachShowAnswersInTheConfiguredOrder) {
  struct Case {
    const char* order;
    std::vector<std::string> events;
  } cases[] = {
      {"reward_then_close", {"opened", "unavailable", "started", "ended", "rewarded", "closed"}},
      {"close_then_reward", {"opened", "unavailable", "started", "ended", "closed", "rewarded"}},
      {"close_no_reward", {"opened", "unavailable", "started", "ended", "closed"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.order);
    sdk::Reset();
    rec.got.clear();
    Start({{"latency", 0.5}, {"order", c.order}});
    // At 60 frames a second this runs 27 frames and the next call 3 more. The latency of 0.5 s is
    // 30 frames, so the video must be missing at frame 27 and present at frame 30.
    Seconds(0.45);
    EXPECT_FALSE(Get().IsRewardedVideoAvailable());
    Seconds(0.05);
    ASSERT_TRUE(Get().IsRewardedVideoAvailable());
    ASSERT_EQ(rec.Events(), (std::vector<std::string>{"available"}));
    rec.got.clear();

    Get().ShowRewardedVideo("Coins");
    EXPECT_FALSE(Get().IsRewardedVideoAvailable()) << "a shown video is used up at once";
    Seconds(0.5);
    // None of the expected lists ends with "available", so the next video must still be loading
    // when this half second is over.
    EXPECT_EQ(rec.Events(), c.events);
    for (auto& g : rec.got) EXPECT_FALSE(g.onMain) << g.event << " arrives on the SDK's worker";
    // Without a reward nothing writes lastPlacement in this case, and a check would only see the
    // value left by the cases before.
    if (std::string(c.order) != "close_no_reward") {
      EXPECT_EQ(rec.lastPlacement, "Coins");
    }
    // The next video loads by itself after the close.
    Seconds(0.5);
    EXPECT_TRUE(Get().IsRewardedVideoAvailable());
  }
}

TEST_F(AdsTest, EventsOnTheMainThreadWhenConfigured) {
  Start({{"latency", 0}, {"thread", "main"}});
  Frames(1);
  Get().ShowRewardedVideo();
  Frames(1);
  // With no events the loop below would pass without checking anything.
  ASSERT_FALSE(rec.got.empty());
  for (auto& g : rec.got) EXPECT_TRUE(g.onMain) << g.event;
}

// The interstitial list is used up one value per load: the first load fails, the second fills, and
// the third finds the list at its end and takes true again. The single false for rewarded video
// keeps its events down to one "unavailable".
TEST_F(AdsTest, InterstitialFillIsPlannedPerLoadAndTheLastValueRepeats) {
  Start({{"latency", 0}, {"fill", {{"interstitial", {false, true}}, {"rewarded", false}}}});
  Frames(1);
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"unavailable"}));
  rec.got.clear();
  Get().ShowInterstitial();  // nothing loaded yet
  Get().LoadInterstitial();
  Frames(1);
  Get().LoadInterstitial();
  Frames(1);
  EXPECT_TRUE(Get().IsInterstitialReady());
  Get().ShowInterstitial();
  // Showing uses up the loaded ad within the call, before a frame has delivered any event.
  EXPECT_FALSE(Get().IsInterstitialReady());
  Frames(1);
  Get().LoadInterstitial();
  Frames(1);
  EXPECT_EQ(rec.Events(),
            (std::vector<std::string>{"i_show_failed", "i_load_failed", "i_ready", "i_opened",
                                      "i_show_succeeded", "i_closed", "i_ready"}));
  std::vector<std::string> ops;
  for (auto& l : Lines("ad"))
    if (l.fields["format"] == "interstitial") ops.push_back(l.fields["op"]);
  // Calls are traced when made and answers when a frame delivers them. The early show and the
  // first load are thus both written before either answer, and the two "failed" lines belong to
  // the show and then to the load.
  EXPECT_EQ(ops,
            (std::vector<std::string>{"show", "request", "failed", "failed", "request", "ready",
                                      "show", "opened", "shown", "closed", "request", "ready"}));
}

// In manual order a show stops after "started"; even the end of the video isn't reported. The
// reward and the close then come from Fire, which only queues them for the next frame. The
// placement given to the show is kept for the fired reward.
TEST_F(AdsTest, ManualOrderWaitsForStepsThatFireTheRest) {
  Start({{"latency", 0}, {"order", "manual"}});
  Frames(1);
  rec.got.clear();
  Get().ShowRewardedVideo("Revive");
  Frames(2);
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"opened", "unavailable", "started"}));
  EXPECT_TRUE(sdk::Fire({{"ads", {{"event", "rewarded_reward"}}}}));
  EXPECT_TRUE(sdk::Fire({{"ads", {{"event", "rewarded_closed"}}}}));
  EXPECT_EQ(rec.got.size(), 3u) << "fired events arrive at the next frame";
  Frames(1);
  EXPECT_EQ(rec.Events(),
            (std::vector<std::string>{"opened", "unavailable", "started", "rewarded", "closed"}));
  EXPECT_EQ(rec.lastPlacement, "Revive");
  EXPECT_FALSE(rec.got.back().onMain);
  auto reward = Lines("ad");
  bool traced = false;
  for (auto& l : reward)
    traced = traced || (l.fields["op"] == "reward" && l.fields["placement"] == "Revive");
  EXPECT_TRUE(traced);

  // An unknown event name is refused through the return value and also logged with the name, so a
  // misspelt step can be noticed.
  EXPECT_FALSE(sdk::Fire({{"ads", {{"event", "rewarded_exploded"}}}}));
  EXPECT_TRUE(Logged("unknown ad event \"rewarded_exploded\""));
}

// No frame runs here: visibility and trace lines change within the calls. LoadBanner already shows
// the banner, so it and DisplayBanner both write "banner_show", and the three calls give show,
// hide, show.
TEST_F(AdsTest, BannerLoadDisplayAndHideAreTraced) {
  Start({{"latency", 0}});
  Get().LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
  Get().HideBanner();
  EXPECT_FALSE(Simulated().bannerVisible());
  Get().DisplayBanner();
  EXPECT_TRUE(Simulated().bannerVisible());
  std::vector<TraceLine> banner;
  for (auto& l : Lines("ad"))
    if (l.fields["format"] == "banner") banner.push_back(l);
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(banner.size(), 3u);
  EXPECT_EQ(banner[0].fields["op"], "banner_show");
  EXPECT_EQ(banner[0].fields["position"], "bottom");
  EXPECT_EQ(banner[1].fields["op"], "banner_hide");
  EXPECT_EQ(banner[2].fields["op"], "banner_show");
}
