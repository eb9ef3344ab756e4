/*
 * Loads the configuration at start-up and tells the hub when it is ready. LoadServerData tries the
 * remote address when the hub reports a connection, falls back to the packaged file, writes the
 * fixed values and then calls OnServerDataLoaded. Both sources pass through FromAnswer and
 * ParseBaseData, so they are checked alike. If neither yields a record, the scene's BaseData stays
 * and the fixed values are still applied.
 */
#include "services/config/server_data_handler.h"

#include <optional>

#include "engine/app/application.h"
#include "engine/core/state_dump.h"
#include "engine/net/web_request.h"
#include "engine/storage/json/json_record.h"
#include "services/hub/internet_handler.h"
#include "services/hub/plugin_manager.h"

REGISTER_COMPONENT(ServerDataHandler);

namespace {

// The initializer runs during static initialization, which registers the dump without a call from
// elsewhere; the instance is looked up at each dump and may be absent.
[[maybe_unused]] const bool kRegistered = [] {
  engine::StateDump::Register("ServerDataHandler", []() -> nlohmann::json {
    ServerDataHandler* h = ServerDataHandler::Instance.get();
    if (!h) return nullptr;
    return {{"isInitilized", h->isInitilized},
            {"BaseData", engine::jsonrec::ToJsonValue(h->BaseData)}};
  });
  return true;
}();

// The configuration file's body, or nullopt (logged) when it cannot be read or parsed.
std::optional<BaseData> FromAnswer(const engine::net::WebRequest& request,
                                   const std::string& source) {
  if (request.isNetworkError()) {
    engine::Log::Error("configuration " + source + " not read: " + request.error());
    return std::nullopt;
  }
  // An answer with an HTTP error status is read like any other body.
  if (request.isHttpError()) {
    // An error page that is not valid JSON still fails in ParseBaseData, so a remote one leads to
    // the packaged file.
    engine::Log::Warning("configuration " + source + " answered " + request.error());
  }
  return ServerDataHandler::ParseBaseData(request.text(), source);
}

}  // namespace

// Parses into a fresh record, so a failed parse leaves the held one untouched and missing keys get
// the defaults, not values from an earlier load.
std::optional<BaseData> ServerDataHandler::ParseBaseData(const std::string& text,
                                                        const std::string& source) {
  ::BaseData fresh;
  std::string why;
  if (!engine::jsonrec::FromJson(text, fresh, &why)) {
    engine::Log::Error("configuration " + source + " does not parse (" + why + ")");
    return std::nullopt;
  }
  fresh.Validate(source);
  return fresh;
}

void ServerDataHandler::Reflect(engine::Reflector& r) {
  r.f("CommonData", CommonData);
  r.f("BaseData", BaseData);
  r.f("CommomDataFileName", CommomDataFileName);
  r.f("BaseDataFileName", BaseDataFileName);
  r.f("FacebookShareLink", FacebookShareLink);
  r.m("LoadServerData", &ServerDataHandler::LoadServerData);
}

void ServerDataHandler::Awake() { Instance.Reset(this); }

std::string ServerDataHandler::PackagedFileAddress() const {
  return "jar:file://" + engine::Application::dataPath() + "!/assets/" + BaseDataFileName + ".txt";
}

engine::Routine ServerDataHandler::LoadServerData() {
  // The routine runs on the hub's object and can outlive this one, so `self` is tested after waits
  // before members are touched.
  engine::Ref<ServerDataHandler> self(this);
  PluginManager* hub = PluginManager::Instance.get();
  const bool online = hub && hub->isInternetAvailable;
  bool remoteFailed = false;
  if (online) {
    const std::string source = "'" + hub->BaseDataURL + "'";
    auto remote = engine::net::GetText(hub->BaseDataURL);
    const float timeOut = InternetHandler::Instance ? InternetHandler::Instance->timeOut
                                                    : InternetHandler::kDefaultTimeOut;
    float waited = 0;
    // isDone is tested first, so an answer that arrives in the frame where the time runs out is
    // still used.
    while (!remote->isDone() && waited <= timeOut) {
      waited += engine::Time::deltaTime();
      co_await engine::NextFrame{};
    }
    if (!remote->isDone()) {
      remote->Dispose();
      engine::Log::Error("configuration " + source + " gave no answer within " +
                         std::to_string(timeOut) + " s");
      remoteFailed = true;
    } else if (auto record = FromAnswer(*remote, source)) {
      if (!self) co_return;
      BaseData = std::move(*record);
    } else {
      remoteFailed = true;
    }
  }
  // Offline is not a failure: `remoteFailed` stays false and the packaged interstitial list is
  // kept.
  if (!online || remoteFailed) {
    if (!self) co_return;
    const std::string address = PackagedFileAddress();
    if (remoteFailed) engine::Log::Info("configuration: reading the packaged file instead");
    auto packaged = engine::net::GetText(address);
    co_await packaged;
    if (!self) co_return;
    if (auto record = FromAnswer(*packaged, "'" + address + "'")) {
      BaseData = std::move(*record);
      // After a failed remote load the packaged interstitial list is not used.
      if (remoteFailed) BaseData.InterstitialAds.clear();
    }
  }
  co_await engine::NextFrame{};
  if (!self) co_return;
  ApplyFixedValues();
  // Looked up again because the hub may have gone during the waits. The call comes last, so the
  // hub finds the fixed values in place.
  if (PluginManager* h = PluginManager::Instance.get()) h->OnServerDataLoaded();
}

// The ad entries are appended, not set: a loaded list 2 becomes 2, 4, 4, 4, 4, and a second call
// on the same record would add four more. Call it once per load.
void ServerDataHandler::ApplyFixedValues() {
  BaseData.InterstitialAdsShowingType = ADSHOWINGTYPE::BACKUP_ROTATIONAL;
  BaseData.RewardedAdsShowingType = ADSHOWINGTYPE::BACKUP_ROTATIONAL;
  BaseData.BackupRotationalInterstitialAdsCount = 2;
  BaseData.BackupRotationalRewardedAdsCount = 2;
  for (int i = 0; i < 4; ++i) BaseData.InterstitialAds.push_back(ADS::IRONSOURCE);
  for (int i = 0; i < 4; ++i) BaseData.RewardVideoAds.push_back(ADS::IRONSOURCE);
  BaseData.Share.FacebookShare = FacebookShareLink;
  isInitilized = true;
}
