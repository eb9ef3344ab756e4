/*
 * Plays the part of an ad network: calls are traced, change a few flags and queue events, and the
 * answers come back later through the scheduler. A queued event ends in Deliver, which updates the
 * flags and writes the trace under m_, then calls the listener with the lock released. Steps enter
 * the same path through Fire, so a fired event changes state just as a simulated one does. A
 * delivered close starts the next rewarded load, which closes the loop. Get hands out this
 * simulation unless another implementation has been installed.
 */
#include "sdk/ads/simulated_ads.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace sdk::ads {

namespace {

SimulatedAds& Instance() {
  static SimulatedAds* s = new SimulatedAds();  // shared with the worker thread; never freed
  return *s;
}
AdMediation* g_installed = nullptr;

// Called only for the throw: Bool rejects a value that is not a boolean and its result is dropped.
// Because plans are checked here, the later Take().get<bool>() cannot meet another type.
void CheckFill(const json& v, const std::string& path) { settings::Bool(v, path); }

const char* UnitName(AdUnit u) {
  switch (u) {
    case AdUnit::RewardedVideo:
      return "rewarded";
    case AdUnit::Interstitial:
      return "interstitial";
    case AdUnit::Banner:
      return "banner";
  }
  return "";
}

}  // namespace

AdMediation& Get() { return g_installed ? *g_installed : Instance(); }
// Returns the simulation even while Install has put another implementation in front of it, so it
// can still be configured and fired.
SimulatedAds& Simulated() { return Instance(); }
// Ownership stays with the caller: nothing here deletes impl, so it must live as long as it is
// installed. Null brings the simulation back.
void Install(AdMediation* impl) { g_installed = impl; }

// Fills a local copy that starts from the defaults, so a SettingsError leaves the settings in use
// untouched. A key that is absent means its default, not the value configured before.
AdSettings AdSettings::FromJson(const json& j, const std::string& path) {
  AdSettings s;
  settings::CheckObject(j, path, {"fill", "latency", "thread", "order", "network", "placement"});
  settings::ReadTiming(j, path, s.timing);
  if (j.contains("fill")) {
    const json& f = j["fill"];
    // The object form plans each format by itself, and a format it leaves out keeps the default of
    // filling. {"rewarded": [false, true]} gives no fill on the first rewarded load and fill from
    // the second on, while interstitials fill every time.
    if (f.is_object()) {
      settings::CheckObject(f, path + ".fill", {"rewarded", "interstitial"});
      if (f.contains("rewarded"))
        s.rewardedFill = Plan::Read(f["rewarded"], path + ".fill.rewarded", CheckFill);
      if (f.contains("interstitial"))
        s.interstitialFill = Plan::Read(f["interstitial"], path + ".fill.interstitial", CheckFill);
    } else {
      s.rewardedFill = Plan::Read(f, path + ".fill", CheckFill);
      // This copies the plan together with its own position, so the two formats do not use up each
      // other's values: with [true, false] the first load of each one fills.
      s.interstitialFill = s.rewardedFill;
    }
  }
  if (j.contains("order"))
    s.order =
        settings::OneOf(j["order"], path + ".order",
                        {"reward_then_close", "close_then_reward", "close_no_reward", "manual"});
  if (j.contains("network")) s.network = settings::String(j["network"], path + ".network");
  if (j.contains("placement")) {
    const json& p = j["placement"];
    std::string pp = path + ".placement";
    settings::CheckObject(p, pp, {"name", "reward", "amount"});
    if (p.contains("name")) s.placement.name = settings::String(p["name"], pp + ".name");
    if (p.contains("reward"))
      s.placement.rewardName = settings::String(p["reward"], pp + ".reward");
    if (p.contains("amount")) {
      // A JSON float such as 2.0 is refused here, while zero and negative integers pass.
      if (!p["amount"].is_number_integer())
        settings::Fail(pp + ".amount", "an integer", p["amount"]);
      s.placement.rewardAmount = p["amount"].get<int>();
    }
  }
  return s;
}

// Replaces the settings whole, with plans starting again at their first value. Availability flags
// and the listener stay, and events already queued keep the due time and thread they were posted
// with.
void SimulatedAds::Configure(const AdSettings& s) {
  std::lock_guard lock(m_);
  settings_ = s;
}

// Clears only the state held in this object. Queued events belong to the scheduler and are dropped
// by Scheduler::Clear.
void SimulatedAds::Reset() {
  std::lock_guard lock(m_);
  settings_ = AdSettings{};
  listener_ = nullptr;
  initialized_ = rewardedUnit_ = rewardedAvailable_ = interstitialReady_ = false;
  bannerLoaded_ = bannerVisible_ = false;
  showingPlacement_.clear();
}

// Reads settings_, so the caller must hold m_. Fields of extra are merged last and would replace
// op, network or format if they used the same key; the default extra is null and adds nothing.
void SimulatedAds::Trace(const std::string& op, const char* format, nlohmann::json extra) {
  json f = {{"op", op}, {"network", settings_.network}};
  if (format) f["format"] = format;
  if (extra.is_object()) f.update(extra);
  engine::Trace::Emit("ad", std::move(f));
}

void SimulatedAds::SetListener(AdListener* listener) {
  std::lock_guard lock(m_);
  listener_ = listener;
}

void SimulatedAds::ClearListener(AdListener* listener) {
  std::lock_guard lock(m_);
  // Clears only if the caller is still the current listener, so an old listener that signs off
  // late does not unhook its successor.
  if (listener_ == listener) listener_ = nullptr;
}

void SimulatedAds::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
  std::lock_guard lock(m_);
  json names = json::array();
  for (AdUnit u : units) names.push_back(UnitName(u));
  Trace("init", nullptr, {{"units", names}});  // the app key is a secret: never traced
  // A repeated Init is traced but changes nothing else: the units of the first call stand until
  // Reset, and no second load is started.
  if (initialized_) return;
  initialized_ = true;
  for (AdUnit u : units) rewardedUnit_ = rewardedUnit_ || u == AdUnit::RewardedVideo;
  if (rewardedUnit_) LoadRewarded();
}

void SimulatedAds::ValidateIntegration() {
  std::lock_guard lock(m_);
  Trace("validate", nullptr);
}

void SimulatedAds::OnApplicationPause(bool paused) {
  std::lock_guard lock(m_);
  Trace("pause", nullptr, {{"paused", paused}});
}

// Caller holds the lock.
void SimulatedAds::LoadRewarded() {
  Trace("request", "rewarded");
  // The plan moves on when the load is requested, not when the answer arrives. A no-fill answer
  // starts no retry; the next load follows a delivered RewardedClosed.
  bool fill = settings_.rewardedFill.Take().get<bool>();
  Post({Event::RewardedAvailability, fill, ""});
}

bool SimulatedAds::IsRewardedVideoAvailable() {
  std::lock_guard lock(m_);
  return rewardedAvailable_;
}

void SimulatedAds::ShowRewardedVideo(const std::string& placement) {
  std::lock_guard lock(m_);
  std::string name = placement.empty() ? settings_.placement.name : placement;
  Trace("show", "rewarded", {{"placement", name}});
  if (!initialized_ || !rewardedAvailable_) {
    Post({Event::RewardedShowFailed, false, "No ads to show"});
    return;
  }
  // The video is used up at once, before any event is delivered, so a second show in the same
  // frame gets RewardedShowFailed.
  rewardedAvailable_ = false;
  // Remembered for Fire, which uses it when a step sends a reward without naming a placement. It
  // is kept after the video closes.
  showingPlacement_ = name;
  Post({Event::RewardedOpened});
  Post({Event::RewardedAvailability, false, ""});
  Post({Event::RewardedStarted});
  // These events share one due time, so posting order is delivery order. With reward_then_close
  // the listener sees opened, availability false, started, ended, reward, closed;
  // close_then_reward swaps the last two, and close_no_reward leaves the reward out.
  const std::string& order = settings_.order;
  if (order == "manual") return;
  Post({Event::RewardedEnded});
  if (order == "reward_then_close") Post({Event::RewardedReward, false, name});
  Post({Event::RewardedClosed});
  if (order == "close_then_reward") Post({Event::RewardedReward, false, name});
}

void SimulatedAds::LoadInterstitial() {
  std::lock_guard lock(m_);
  Trace("request", "interstitial");
  // Checked before Take so that a call made too early does not use up a value of the fill plan.
  if (!initialized_) {
    Post({Event::InterstitialLoadFailed, false, "SDK not initialised"});
    return;
  }
  bool fill = settings_.interstitialFill.Take().get<bool>();
  if (fill) {
    Post({Event::InterstitialReady});
  } else {
    Post({Event::InterstitialLoadFailed, false, "No Fill"});
  }
}

bool SimulatedAds::IsInterstitialReady() {
  std::lock_guard lock(m_);
  return interstitialReady_;
}

void SimulatedAds::ShowInterstitial() {
  std::lock_guard lock(m_);
  Trace("show", "interstitial");
  if (!interstitialReady_) {
    Post({Event::InterstitialShowFailed, false, "No interstitial ready"});
    return;
  }
  // Cleared at the call, not at delivery, so each filled load is good for one show. The flag is
  // set again when an InterstitialReady event is delivered.
  interstitialReady_ = false;
  Post({Event::InterstitialOpened});
  Post({Event::InterstitialShowSucceeded});
  if (settings_.order != "manual") Post({Event::InterstitialClosed});
}

void SimulatedAds::LoadBanner(BannerSize size, BannerPosition position) {
  std::lock_guard lock(m_);
  // Banners queue no events: loading takes effect at once and also shows the banner.
  bannerLoaded_ = bannerVisible_ = true;
  Trace("banner_show", "banner",
        {{"size", "standard"}, {"position", position == BannerPosition::Top ? "top" : "bottom"}});
}

void SimulatedAds::DisplayBanner() {
  std::lock_guard lock(m_);
  // Shows only a banner that was loaded before. HideBanner leaves bannerLoaded_ set, so hide
  // followed by display brings the same banner back without a new load.
  bannerVisible_ = bannerLoaded_;
  Trace("banner_show", "banner", {{"loaded", bannerLoaded_}});
}

void SimulatedAds::HideBanner() {
  std::lock_guard lock(m_);
  bannerVisible_ = false;
  Trace("banner_hide", "banner");
}

// Caller holds the lock.
void SimulatedAds::Post(const Pending& e) {
  // The event is captured by value because callers pass temporaries that are gone when the
  // callback runs. The raw this means the object must outlive its queued events; the shared
  // instance is never freed.
  Scheduler::Post(settings_.timing, [this, e] { Deliver(e); });
}

namespace {
// Rows must keep the order of the Event enumerators, since Deliver indexes by the event's number
// and Fire turns a row number back into an Event: "rewarded_reward" is row 5, as is
// RewardedReward. The name is both what steps write and what the trace shows.
struct EventInfo {
  const char* name;
  const char* format;
  const char* op;
};
// Indexed by SimulatedAds::Event.
constexpr EventInfo kEvents[] = {
    {"rewarded_opened", "rewarded", "opened"},
    {"rewarded_closed", "rewarded", "closed"},
    {"rewarded_availability", "rewarded", "ready"},
    {"rewarded_started", "rewarded", "started"},
    {"rewarded_ended", "rewarded", "ended"},
    {"rewarded_reward", "rewarded", "reward"},
    {"rewarded_show_failed", "rewarded", "failed"},
    {"interstitial_ready", "interstitial", "ready"},
    {"interstitial_load_failed", "interstitial", "failed"},
    {"interstitial_opened", "interstitial", "opened"},
    {"interstitial_show_succeeded", "interstitial", "shown"},
    {"interstitial_show_failed", "interstitial", "failed"},
    {"interstitial_clicked", "interstitial", "clicked"},
    {"interstitial_closed", "interstitial", "closed"},
};
}  // namespace

// Works in two parts: state and trace under the lock, then the listener without it. Flags are
// updated first, so a listener that asks IsRewardedVideoAvailable inside its callback gets the new
// answer.
void SimulatedAds::Deliver(const Pending& e) {
  AdListener* l;
  Placement placement;
  {
    std::lock_guard lock(m_);
    const EventInfo& info = kEvents[static_cast<int>(e.event)];
    json extra = {{"event", info.name},
                  {"thread", Scheduler::OnWorkerThread() ? "worker" : "main"}};
    std::string op = info.op;
    switch (e.event) {
      case Event::RewardedAvailability:
        rewardedAvailable_ = e.available;
        if (!e.available) op = "unavailable";
        break;
      case Event::RewardedReward:
        // Reward name and amount come from the settings at delivery time; only the placement name
        // travels with the event.
        placement = settings_.placement;
        placement.name = e.text;
        extra["placement"] = e.text;
        break;
      case Event::InterstitialReady:
        interstitialReady_ = true;
        break;
      case Event::InterstitialLoadFailed:
        interstitialReady_ = false;
        [[fallthrough]];
      case Event::RewardedShowFailed:
      case Event::InterstitialShowFailed:
        extra["error"] = e.text;
        break;
      default:
        break;
    }
    Trace(op, info.format, std::move(extra));
    // The pointer is copied so the call can be made after unlocking. Listeners may call back into
    // this class, for example to show the next ad, and m_ is not recursive, so calling them under
    // the lock would deadlock.
    l = listener_;
  }
  if (l) {
    switch (e.event) {
      case Event::RewardedOpened:
        l->OnRewardedVideoOpened();
        break;
      case Event::RewardedClosed:
        l->OnRewardedVideoClosed();
        break;
      case Event::RewardedAvailability:
        l->OnRewardedVideoAvailabilityChanged(e.available);
        break;
      case Event::RewardedStarted:
        l->OnRewardedVideoStarted();
        break;
      case Event::RewardedEnded:
        l->OnRewardedVideoEnded();
        break;
      case Event::RewardedReward:
        l->OnRewardedVideoRewarded(placement);
        break;
      case Event::RewardedShowFailed:
        l->OnRewardedVideoShowFailed(e.text);
        break;
      case Event::InterstitialReady:
        l->OnInterstitialReady();
        break;
      case Event::InterstitialLoadFailed:
        l->OnInterstitialLoadFailed(e.text);
        break;
      case Event::InterstitialOpened:
        l->OnInterstitialOpened();
        break;
      case Event::InterstitialShowSucceeded:
        l->OnInterstitialShowSucceeded();
        break;
      case Event::InterstitialShowFailed:
        l->OnInterstitialShowFailed(e.text);
        break;
      case Event::InterstitialClicked:
        l->OnInterstitialClicked();
        break;
      case Event::InterstitialClosed:
        l->OnInterstitialClosed();
        break;
    }
  }
  // The SDK loads the next rewarded video by itself once one has closed.
  if (e.event == Event::RewardedClosed) {
    // The lock was released for the listener and LoadRewarded needs it again. The reload comes
    // after the callback and happens with or without a listener, also for a close fired by a step.
    std::lock_guard lock(m_);
    if (rewardedUnit_) LoadRewarded();
  }
}

bool SimulatedAds::Fire(const json& event) {
  try {
    // Must come first: value() below throws a JSON type error on anything but an object, and the
    // handler catches only SettingsError.
    settings::CheckObject(event, "sdk.ads", {"event", "available", "error", "placement"});
    // A missing key becomes null, which String rejects with a message that names the key.
    std::string name = settings::String(event.value("event", json()), "sdk.ads.event");
    int found = -1;
    for (int i = 0; i < static_cast<int>(std::size(kEvents)); ++i)
      if (name == kEvents[i].name) found = i;
    if (found < 0) throw SettingsError("sdk.ads.event: unknown ad event \"" + name + "\"");
    Pending p{static_cast<Event>(found)};
    // Without the key the event counts as available, unlike Pending's own default of false, so a
    // bare rewarded_availability step announces a video.
    if (event.contains("available"))
      p.available = settings::Bool(event["available"], "sdk.ads.available");
    else
      p.available = true;
    std::lock_guard lock(m_);
    if (p.event == Event::RewardedReward) {
      // The step's own placement wins, then that of the last accepted show, then the configured
      // name.
      p.text = event.contains("placement")
                   ? settings::String(event["placement"], "sdk.ads.placement")
                   : (showingPlacement_.empty() ? settings_.placement.name : showingPlacement_);
    } else if (event.contains("error")) {
      p.text = settings::String(event["error"], "sdk.ads.error");
    } else {
      p.text = "Fired by a step";
    }
    // Skips Post because a fired event ignores the latency: delay 0 on the configured thread.
    Scheduler::Post(0, settings_.timing.thread, [this, p] { Deliver(p); });
    return true;
  } catch (const SettingsError& e) {
    engine::Log::Error(std::string("ads event not fired: ") + e.what());
    return false;
  }
}

}  // namespace sdk::ads
