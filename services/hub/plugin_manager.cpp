/*
 * Drives the services start-up as a chain of callbacks and then stays as a thin forwarding layer.
 * `Start` launches the probe, `OnProbeAnswered` stores its answer and starts the clock request,
 * the save load and, when online, the configuration load; both branches meet in
 * `OnServerDataLoaded`, whose version check ends in the update dialog or in `LoadNextScene`. The
 * clock request runs beside that chain, so the scene change does not wait for it. Other services
 * are looked up through their `Instance` at each use and may be absent. Routines that resume after
 * a wait first test a `Ref` to the hub before touching its fields.
 */
#include "services/hub/plugin_manager.h"

#include <charconv>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/state_dump.h"
#include "engine/net/web_address.h"
#include "engine/net/web_request.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/json/json_record.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "sdk/device/device.h"
#include "services/bridge/bridge_manager.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/bridge/store_link.h"
#include "services/config/game_constants.h"
#include "services/config/server_data_handler.h"
#include "services/hub/internet_handler.h"
#include "services/hub/toast_popup_script.h"
#include "services/localisation/language_handler.h"
#include "services/promo/gif_ad.h"
#include "services/promo/promo_common.h"
#include "services/save/game_data_handler.h"
#include "services/signin/facebook_handler.h"

REGISTER_COMPONENT(PluginManager);

namespace {

// The lambda runs while static objects are initialised, which registers the state provider without
// any caller; the bool exists only to carry that call. The provider looks the hub up at each dump
// and yields JSON null while there is none.
[[maybe_unused]] const bool kRegistered = [] {
  engine::StateDump::Register("PluginManager", []() -> nlohmann::json {
    PluginManager* h = PluginManager::Instance.get();
    if (!h) return nullptr;
    nlohmann::json state = {{"isInternetAvailable", h->isInternetAvailable},
                            {"currentDateTime", h->currentDateTime.ToString()},
                            {"CurrentDateTime", h->CurrentDateTime().ToString()}};
    // Merges the ad fields into the same flat object; a key already present would be overwritten.
    state.update(h->AdState());
    return state;
  });
  return true;
}();

DateTime LocalNow() { return DateTime::FromUnixSeconds(sdk::device::Get().LocalTime()); }

// Pieces of `text` between separators.
std::vector<std::string> Split(const std::string& text, char sep) {
  // Starts with one empty piece, so the result has at least one element and `parts[0]` can be read
  // for empty text too. Separators side by side give empty pieces: "1::2" split at ':' gives "1",
  // "" and "2".
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == sep) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// A signed decimal integer, white space around it allowed.
std::optional<int> Integer(const std::string& text) {
  // The trimming lets a body that ends in a line break still parse: "09\r\n" gives 9. Text of
  // white space only has no first character to point at, so it leaves before the pointers are
  // formed.
  size_t b = text.find_first_not_of(" \t\r\n");
  size_t e = text.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return std::nullopt;
  const char* first = text.data() + b;
  const char* last = text.data() + e + 1;
  // `from_chars` accepts a minus sign but no plus sign, so the plus is stepped over here.
  if (*first == '+') ++first;
  int v = 0;
  auto [p, ec] = std::from_chars(first, last, v);
  // Both tests are needed: `ec` catches text without digits and values too large for an int, while
  // `p != last` catches trailing characters, as in "12x", where 12 was read but the x remains.
  if (ec != std::errc() || p != last) return std::nullopt;
  return v;
}

// A body shown in a log line: at most 60 characters.
std::string Shown(const std::string& body) {
  return body.size() <= 60 ? body : body.substr(0, 60) + "...";
}

std::string T(const std::string& english) {
  return LanguageHandler::GetCurrentLanguageText(english);
}

}  // namespace

// The strings are the names by which scene values are set and methods are called;
// `OnProbeAnswered` starts "HitServer" by such a name, so renaming an entry breaks its callers
// without a compile error. `DATE_TIME_URL` is bound to a static string, so the value is shared by
// the whole process and not held per hub.
void PluginManager::Reflect(engine::Reflector& r) {
  r.f("BaseDataURL", BaseDataURL);
  r.f("CommonDataURL", CommonDataURL);
  r.f("isPotraitGame", isPotraitGame);
  r.f("NextScene", NextScene);
  r.f("toastPopUp", toastPopUp);
  // The time service's address, kept with the services' constants.
  r.f("DATE_TIME_URL", GameConstants_Pelmora::DATE_TIME_URL);
  r.m("HitServer", &PluginManager::HitServer);
  r.m("RequestingServerData", &PluginManager::RequestingServerData);
  r.m("OnServerDataLoaded", &PluginManager::OnServerDataLoaded);
  r.m("CheckGameUpdatedVersion", &PluginManager::CheckGameUpdatedVersion);
  r.m("StartupInitializeTasks", &PluginManager::StartupInitializeTasks);
  r.m("ContinueToGame", &PluginManager::ContinueToGame);
  r.m("OnUpdateVersionCancel", &PluginManager::OnUpdateVersionCancel);
  r.m("OnPelmoraAdLoaded", &PluginManager::OnPelmoraAdLoaded);
  r.m("OnGifAdLoaded", &PluginManager::OnGifAdLoaded);
  r.m("LoadNextScene", &PluginManager::LoadNextScene);
  r.m("OnDataLoaded", &PluginManager::OnDataLoaded);
  r.m("loadExitGameTexture", &PluginManager::loadExitGameTexture);
  r.m("ShowToast", &PluginManager::ShowToast);
  r.m("RateUS", &PluginManager::RateUS);
  r.m("MoreGames", &PluginManager::MoreGames);
  r.m("CreateDefaultServerJSON", &PluginManager::CreateDefaultServerJSON);
  ReflectSignIn(r);
  ReflectAds(r);
  ReflectPrompts(r);
}

// Leaves before `Instance.Reset` when another hub lives, so the first one keeps its place and only
// its object is kept across loads.
void PluginManager::Awake() {
  if (Instance && Instance.get() != this) {
    // The services object of a later scene: the living hub and its services stay in use.
    engine::GameObject& own = gameObject();
    own.SetActive(false);
    engine::Destroy(&own);
    return;
  }
  Instance.Reset(this);
  engine::KeepAcrossLoads(&gameObject());
  engine::Log::Info("persistent data folder: " + engine::Application::persistentDataPath());
}

void PluginManager::Start() {
  InternetHandler* probe = InternetHandler::Instance.get();
  if (!probe) {
    engine::Log::Warning("PluginManager: no connectivity probe in the scene; starting offline");
    OnProbeAnswered(false);
    return;
  }
  // The callback holds a `Ref` instead of `this`, because the answer can come seconds later, when
  // the hub may be gone; the answer is then dropped.
  engine::Ref<PluginManager> self(this);
  StartRoutine(probe->CheckInternetConnection([self](bool online) {
    if (PluginManager* hub = self.get()) hub->OnProbeAnswered(online);
  }));
}

void PluginManager::OnProbeAnswered(bool online) {
  // Must be stored before "HitServer" starts, since that routine reads the flag to choose between
  // the time service and the local clock. The version check reads it as well.
  isInternetAvailable = online;
  engine::Log::Info(std::string("PluginManager: the device is ") + (online ? "online" : "offline"));
  StartRoutine("HitServer");
  if (GameDataHandler* save = GameDataHandler::Instance.get()) save->NoInternetLoadGameData();
  if (online) {
    RequestingServerData();
  } else {
    // Offline, the configuration load is skipped, so the holder keeps its scene values and the
    // version check goes straight to the hand-over.
    OnServerDataLoaded();
  }
}

// ---- clock ----

DateTime PluginManager::CurrentDateTime() const {
  // The stored time is not advanced; the elapsed seconds are added at each read. Until `HitServer`
  // has stored a time the base is the zero date-time, so a read 90 seconds after the start gives
  // 0001-01-01 00:01:30.
  return currentDateTime.AddSeconds(engine::Time::realtimeSinceStartup());
}

// The text is day first while `DateTime::From` takes the year first, so the parts are reordered:
// "05-01-2027#07:08:09" becomes From(2027, 1, 5, 7, 8, 9). Pieces beyond those needed are ignored,
// and range checks such as month 13 are left to `From`.
std::optional<DateTime> PluginManager::StringToDateTime(const std::string& text) {
  std::vector<std::string> parts = Split(text, '#');
  if (parts.size() < 2) return std::nullopt;
  std::vector<std::string> date = Split(parts[0], '-');
  std::vector<std::string> time = Split(parts[1], ':');
  if (date.size() < 3 || time.size() < 3) return std::nullopt;
  auto day = Integer(date[0]), month = Integer(date[1]), year = Integer(date[2]);
  auto hour = Integer(time[0]), minute = Integer(time[1]), second = Integer(time[2]);
  if (!day || !month || !year || !hour || !minute || !second) return std::nullopt;
  return DateTime::From(*year, *month, *day, *hour, *minute, *second);
}

engine::Routine PluginManager::HitServer() {
  if (!isInternetAvailable) {
    currentDateTime = LocalNow();
    co_return;
  }
  engine::Ref<PluginManager> self(this);
  auto request = engine::net::GetText(GameConstants_Pelmora::DATE_TIME_URL);
  co_await request;
  // The hub can be destroyed during the request; writing `currentDateTime` would then touch a dead
  // object.
  if (!self) co_return;
  if (!request->error().empty()) {
    engine::Log::Warning("server time not received (" + request->error() + "); local time used");
    currentDateTime = LocalNow();
  } else if (auto t = StringToDateTime(request->text())) {
    currentDateTime = *t;
    engine::Log::Info("server time " + t->ToString());
  } else {
    engine::Log::Error("server time '" + Shown(request->text()) +
                       "' is no date and time; local time used");
    currentDateTime = LocalNow();
  }
}

// ---- start-up ----

void PluginManager::RequestingServerData() {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (!config) {
    engine::Log::Warning("PluginManager: no configuration holder in the scene; going on without");
    OnServerDataLoaded();
    return;
  }
  // `OnServerDataLoaded` is not called here, because the load routine calls it at its end; a
  // second call would run the version check and the hand-over twice.
  StartRoutine(config->LoadServerData());
}

void PluginManager::OnServerDataLoaded() { CheckGameUpdatedVersion(); }

void PluginManager::CheckGameUpdatedVersion() {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (isInternetAvailable && config && PelmoraLibHandler_Pelmora::Instance) {
    const std::string& wanted = config->BaseData.version.armv7;
    // The versions are compared as text for equality, not by order, so "1.2" and "1.2.0" differ.
    // An empty configured version switches the check off.
    if (!wanted.empty() && wanted != engine::Application::version()) {
      engine::Log::Info("PluginManager: version " + engine::Application::version() +
                        ", configured " + wanted + ": asking for the update");
      ShowUpdateDialog();
      // With the dialog up the start-up pauses here; the scene loads only when something later
      // calls one of the hand-over methods, such as `OnUpdateVersionCancel`.
      return;
    }
  }
  LoadNextScene();
}

void PluginManager::ShowUpdateDialog() {
  PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get();
  if (!bridge) return;
  bridge->ShowAlertDialog(T("Please Update The Game To Latest Version"), T("Update"),
                          T("Cancel"), NativeDialogType::UPDATEPOPUP);
}

// Repeats the version check and so may raise the dialog, whereas the three methods below hand over
// without any check.
void PluginManager::StartupInitializeTasks() { CheckGameUpdatedVersion(); }
void PluginManager::ContinueToGame() { LoadNextScene(); }
void PluginManager::OnUpdateVersionCancel() { LoadNextScene(); }
void PluginManager::OnPelmoraAdLoaded() { LoadNextScene(); }

void PluginManager::OnGifAdLoaded() {
  if (GifAdLoadingHandler* video = GifAdLoadingHandler::Instance.get()) video->isDownloaded = true;
}

void PluginManager::LoadNextScene() {
  // Asks the device for its network state instead of using the probe's answer, so the social SDK
  // can start even when the probe timed out. This also happens when `NextScene` is empty.
  if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) {
    OnDataLoaded();
  }
  if (NextScene.empty()) {
    engine::Log::Info("PluginManager: no next scene set; staying in this scene");
    return;
  }
  engine::SceneManager::LoadScene(NextScene);
}

void PluginManager::OnDataLoaded() {
  if (FacebookHandler_Pelmora* social = FacebookHandler_Pelmora::Instance.get()) {
    social->Initialize();
  }
}

engine::Routine PluginManager::loadExitGameTexture() {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (!config) co_return;
  const std::string link = config->BaseData.ExitGame.gameLink;
  // A refused address or a failed download leaves `gameExitTexture` as it was, so an image loaded
  // earlier stays in use.
  if (!engine::net::CheckWebAddress(link, "exit page image")) co_return;
  engine::Ref<PluginManager> self(this);
  auto request = engine::net::GetTexture(link, promo::ImageRequestOptions());
  co_await request;
  if (!self) co_return;
  if (request->texture()) {
    gameExitTexture = request->texture();
  } else {
    engine::Log::Warning("exit page image not loaded: " + request->error());
  }
}

// ---- toasts and store links ----

void PluginManager::ShowToast(const std::string& message) {
  // The panel takes precedence: once it is set, the native toast is not used, even when the slide
  // script is absent.
  if (engine::GameObject* panel = toastPopUp.get()) {
    // The bridge words reward messages ("250 Coins Added Successfully") in the language.
    auto* text = panel->GetComponentInChildren<engine::Text>(true);
    if (BridgeManager_Pelmora* words = BridgeManager_Pelmora::Instance.get()) {
      words->ToastContent(message);
    } else if (text) {
      text->SetText(message);
    }
    // Reads the label after the bridge has worded it, so the trace records the text on the panel,
    // which may differ from `message`.
    engine::Trace::Emit("toast", {{"text", text ? text->text() : message}, {"native", false}});
    if (ToastPopupScript* slide = ToastPopupScript::Instance.get()) slide->ShowToast();
  } else if (PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get()) {
    bridge->ShowToast(message);
  }
}

// `message` is taken by value because the routine outlives the call; a reference could dangle by
// the time the delay is over.
engine::Routine PluginManager::ShowDelayToast(float delay, std::string message) {
  engine::Ref<PluginManager> self(this);
  co_await engine::WaitSeconds{delay};
  if (PluginManager* hub = self.get()) hub->ShowToast(message);
}

void PluginManager::RateUS() {
  store_link::OpenDetails(engine::Application::identifier(), "rating: this app's package id");
}

void PluginManager::MoreGames() {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (!config) return;
  const std::string& target = config->CommonData.MoreGames;
  // A dot selects the app page: "com.pelmora.stackrun" opens as a package, while a name without a
  // dot, or an empty value, goes to the publisher page.
  if (target.find('.') != std::string::npos) {
    store_link::OpenDetails(target, "more games target");
  } else {
    store_link::OpenPublisher(target);
  }
}

// Only the key's presence counts, so a stored value of 0 or false would still mean rated.
bool PluginManager::IsRated() const { return engine::Prefs::HasKey(GameConstants_Pelmora::RATED); }

// ---- page events ----

void PluginManager::SetReachedPage(const std::string& name) {
  // In all four overloads an event sent while no analytics handler exists is dropped, not kept for
  // later.
  if (auto* a = AnalyticsHandler_Pelmora::Instance.get()) a->SetReachedPage(name);
}
void PluginManager::SetReachedPage(AnalyticsHandler_Pelmora::Page page) {
  if (auto* a = AnalyticsHandler_Pelmora::Instance.get()) a->SetReachedPage(page);
}
void PluginManager::SetReachedPage(AnalyticsHandler_Pelmora::Page page, int level) {
  if (auto* a = AnalyticsHandler_Pelmora::Instance.get()) a->SetReachedPage(page, level);
}
void PluginManager::SetReachedPage(const std::string& name, int level) {
  if (auto* a = AnalyticsHandler_Pelmora::Instance.get()) a->SetReachedPage(name, level);
}

// ---- reference configuration ----

void PluginManager::CreateDefaultServerJSON() {
  // Works on local records only, so the configuration in use is untouched. Fields not set here are
  // logged with their defaults, among them an empty `version`, which would turn the update check
  // off.
  const std::vector<std::string> games = {"com.pelmora.rollingsky", "com.pelmora.stackrun",
                                          "com.pelmora.carjump"};
  ::CommonData common;
  common.MenuAd.excludeMenuAds = games;
  common.MenuAd.PelmoraAd.Landscape_Link = "https://storage.pelmora.example/ads/menu_ad.jpg";
  common.MenuAd.PelmoraAd.Portrait_Link = common.MenuAd.PelmoraAd.Landscape_Link;
  common.MenuAd.PelmoraAd.PackageName = games[0];
  common.ExitPage.Landscape_Link = "https://www.pelmora.example/exit.html";
  common.ExitPage.Portrait_Link = common.ExitPage.Landscape_Link;
  common.MoreGames = games[1];
  common.MiniMoreGames.isEnabled = false;
  common.MiniMoreGames.folderLocation = "https://storage.pelmora.example/minigames/";
  common.MiniMoreGames.miniGamesPkg = games;
  common.MiniMoreGames.version = 0;

  ::BaseData base;
  base.InterstitialAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
  base.RewardedAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
  base.MenuAds = {ADS::ADMOB, ADS::PELMORA};
  // The braces fill `InterstitialAds`, which is then copied leftwards, so the three lists start
  // equal but are independent.
  base.VideoAds = base.RewardVideoAds = base.InterstitialAds = {ADS::VUNGLE, ADS::ENGINEADS,
                                                                ADS::ADMOB};
  // These braces fill the fields by position: enabled flag, levels, message, coins, not-now
  // button. Reordering the struct's fields changes what the values mean, and the compiler may not
  // notice. `SharePopUp` below has no enabled flag and starts with its levels.
  base.RatePopUp = {false, {3, 7, 10}, "Love Zinnow - Running Game &#10;  Please Rate us!", 100,
                    false};
  base.SharePopUp = {{5, 8, 9}, "Love Zinnow - Running Game &#10;  Please Share!", 100};
  base.Share.FacebookShare = "https://www.pelmora.example/share/facebook";
  base.Share.WhatsAppShare = "https://www.pelmora.example/share/whatsapp";
  base.Share.TwitterShare = "https://www.pelmora.example/share/twitter";
  // In field order: 30 seconds from ad to ad, then 1 second after a completed level and 1 after a
  // failed one.
  base.AdsDelay = {30, 1, 1};

  engine::Log::Info(engine::jsonrec::ToJson(common));
  engine::Log::Info(engine::jsonrec::ToJson(base));
}
