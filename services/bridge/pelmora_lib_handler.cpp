#include "services/bridge/pelmora_lib_handler.h"

#include <cctype>

#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/net/web_address.h"
#include "engine/scene/scene_manager.h"
#include "services/bridge/store_link.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/localisation/language_handler.h"
#include "services/notifications/local_notification_handler.h"
#include "services/save/game_data_handler.h"

namespace {

using sdk::native::Value;

// The object that the plug-in answers to (the hub's object).
constexpr const char* kAnswerObject = "PluginManager";
constexpr const char* kChannelId = "channel_id";

std::string T(const std::string& english) {
  return LanguageHandler::GetCurrentLanguageText(english);
}

// The apps that a share goes to directly, the configured link each gets, and the toast when the
// app is not installed.
struct ShareTarget {
  NativeShare target;
  const char* packageId;
  std::string Share::*link;
  const char* missingMessage;
};
const ShareTarget kShareTargets[] = {
    {NativeShare::FACEBOOK, "com.facebook.katana", &Share::FacebookShare,
     "Facebook App Not Installed"},
    {NativeShare::TWITTER, "com.twitter.android", &Share::TwitterShare,
     "Twitter App Not Installed"},
    {NativeShare::WHATSAPP, "com.whatsapp", &Share::WhatsAppShare, "WhatsApp Not Installed"},
    {NativeShare::INSTAGRAM, "com.instagram.android", &Share::FacebookShare,
     "Instagram App Not Installed"},
};

}  // namespace

// ---- lifecycle ----

void PelmoraLibHandler_Pelmora::Awake() { Instance.Reset(this); }

void PelmoraLibHandler_Pelmora::Start() {
  nativeFunctionalities = sdk::native::Get().NewObject(sdk::native::kPluginClass);
  CallPlugin("Initilize", {std::string(kAnswerObject)});
  CreateNotificationChannel();
  // Notifications that an earlier run scheduled and could not cancel (it ended while paused).
  if (LocalNotificationHandler_Pelmora* notifications =
          LocalNotificationHandler_Pelmora::Instance.get()) {
    notifications->CancelNotifications();
  }
}

void PelmoraLibHandler_Pelmora::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
}

void PelmoraLibHandler_Pelmora::OnApplicationPause(bool paused) {
  // Back from the store that the update dialog opened: start-up goes on.
  if (paused || nativeDialogType != NativeDialogType::UPDATEPOPUP) return;
  nativeDialogType = NativeDialogType::NONE;
  if (PluginManager* hub = PluginManager::Instance.get()) hub->OnUpdateVersionCancel();
}

void PelmoraLibHandler_Pelmora::OnApplicationQuit() { SaveServices(); }

void PelmoraLibHandler_Pelmora::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("appDetailsAddress", appDetailsAddress);
  r.m("AlertCallback", &PelmoraLibHandler_Pelmora::AlertCallback);
  r.m("WebViewCallback", &PelmoraLibHandler_Pelmora::WebViewCallback);
  r.m("OnShareAppNotFound", &PelmoraLibHandler_Pelmora::OnShareAppNotFound);
  r.m("ShowToast", &PelmoraLibHandler_Pelmora::ShowToast);
  r.m("ShowLoading", &PelmoraLibHandler_Pelmora::ShowLoading);
  r.m("DismissLoading", &PelmoraLibHandler_Pelmora::DismissLoading);
  r.m("NativeSharing", &PelmoraLibHandler_Pelmora::NativeSharing);
  r.m("LoadWebView", &PelmoraLibHandler_Pelmora::LoadWebView);
  r.m("ShowWebView", &PelmoraLibHandler_Pelmora::ShowWebView);
  r.m("HideWebView", &PelmoraLibHandler_Pelmora::HideWebView);
  r.m("UnHideIcon", &PelmoraLibHandler_Pelmora::UnHideIcon);
  r.m("OnBackKey", &PelmoraLibHandler_Pelmora::OnBackKey);
}

// ---- helpers ----

Value PelmoraLibHandler_Pelmora::CallPlugin(const std::string& method,
                                            const std::vector<Value>& args) {
  if (!nativeFunctionalities) {
    engine::Log::Error("Native plug-in not available: " + method + " not sent");
    return {};
  }
  return nativeFunctionalities->Call(method, args);
}

bool PelmoraLibHandler_Pelmora::IsOnline() {
  PluginManager* hub = PluginManager::Instance.get();
  return hub && hub->isInternetAvailable;
}

void PelmoraLibHandler_Pelmora::SaveServices() {
  if (GameDataHandler* save = GameDataHandler::Instance.get()) save->CheckInItSave();
}

void PelmoraLibHandler_Pelmora::RestoreTimeAndSound() {
  engine::AudioListener::SetVolume(1);
  engine::Time::SetTimeScale(1);
}

// ---- calls into the plug-in ----

void PelmoraLibHandler_Pelmora::CreateNotificationChannel() {
  CallPlugin(
      "createNotificationChannel",
      {std::string("channel name"), std::string("channel_description"), std::string(kChannelId)});
}

bool PelmoraLibHandler_Pelmora::IsGameAlreadyInstalled(const std::string& packageId) {
  Value v = CallPlugin("isAppInstalled", {packageId});
  const bool* installed = std::get_if<bool>(&v);
  return installed && *installed;
}

void PelmoraLibHandler_Pelmora::ShowToast(const std::string& message) {
  CallPlugin("showMessage", {message});
}

void PelmoraLibHandler_Pelmora::ShowLoading() {
  CallPlugin("showLoading", {std::string("Loading"), std::string("Wait")});
}

void PelmoraLibHandler_Pelmora::DismissLoading() { CallPlugin("dismissLoading"); }

void PelmoraLibHandler_Pelmora::NativeSharing(NativeShare target) {
  if (!IsOnline()) {
    ShowToast(T("Internet Not Available"));
    return;
  }
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (!config) {
    engine::Log::Error("Sharing skipped: no configuration holder");
    return;
  }
  for (const ShareTarget& t : kShareTargets) {
    if (t.target == target) {
      CallPlugin("nativeShare", {std::string(t.packageId), config->BaseData.Share.*t.link});
      return;
    }
  }
  if (target != NativeShare::COMMON) {
    engine::Log::Error("Sharing skipped: no share target " +
                       std::to_string(static_cast<int>(target)));
    return;
  }
  // The system share sheet with this app's store page.
  CallPlugin("nativeIntentShare", {appDetailsAddress + engine::Application::identifier()});
}

void PelmoraLibHandler_Pelmora::LoadWebView() {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  PluginManager* hub = PluginManager::Instance.get();
  if (!config || !hub) {
    engine::Log::Error("Web view not loaded: no configuration holder or hub");
    return;
  }
  const ExitPage& page = config->CommonData.ExitPage;
  const std::string& link = hub->isPotraitGame ? page.Portrait_Link : page.Landscape_Link;
  if (!engine::net::CheckWebAddress(link, "exit web page", "not opened")) return;
  CallPlugin("showWebView", {link, std::string(kAnswerObject)});
}

void PelmoraLibHandler_Pelmora::ShowWebView() {
  const std::string scene = engine::SceneManager::GetActiveScene().name;
  if (scene == "SampleScene" || scene == "BaseScene" || !IsOnline()) return;
  isWebViewShown = true;
  CallPlugin("showWebView");
}

void PelmoraLibHandler_Pelmora::HideWebView() {
  if (!IsOnline()) return;
  isWebViewShown = false;
  CallPlugin("hideWebView");
}

void PelmoraLibHandler_Pelmora::ShowAlertDialog(const std::string& message, const std::string& yes,
                                                const std::string& no, NativeDialogType type) {
  nativeDialogType = type;
  CallPlugin("showAlertDialog", {engine::Application::productName(), message, yes, no, false});
}

void PelmoraLibHandler_Pelmora::HideIcon(int hideDelay, int unhideDelay) {
  CallPlugin("hideIcon", {hideDelay, unhideDelay});
}

void PelmoraLibHandler_Pelmora::UnHideIcon() { CallPlugin("unHideIcon"); }

void PelmoraLibHandler_Pelmora::SetLocalNotification(int id, int64_t delayMilliseconds,
                                                     const std::string& message) {
  CallPlugin("SetNotification", {id, delayMilliseconds, engine::Application::productName(), message,
                                 std::string("ic_onesignal_large_icon_default"),
                                 std::string("ic_stat_onesignal_default"),
                                 engine::Application::identifier(), std::string(kChannelId)});
}

void PelmoraLibHandler_Pelmora::CancelNotification(int id) {
  CallPlugin("CancelNotification", {id});
}

std::string PelmoraLibHandler_Pelmora::GetArchitecture() {
  Value v =
      sdk::native::Get().CallStatic("java.lang.System", "getProperty", {std::string("os.arch")});
  const std::string* arch = std::get_if<std::string>(&v);
  if (!arch) return "";
  std::string out = arch->substr(0, 3);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// ---- the back key ----

void PelmoraLibHandler_Pelmora::OnBackKey() {
  if (::StackManager* stack = StackManager.get(); stack && !stack->pages.empty()) {
    // Held here: the action may pop itself while it runs.
    std::shared_ptr<CallMethod> top = stack->pages.back();
    RunTop(*top);
    return;
  }
  PluginManager* hub = PluginManager::Instance.get();
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (hub && hub->isInternetAvailable && config) {
    switch (config->BaseData.exitPageAdType) {
      case 0:
        break;  // the exit dialog
      case 1:
        if (isWebViewShown) {
          HideWebView();
        } else {
          ShowWebView();
        }
        return;
      case 2:
        hub->ExitPage();  // the services-to-game bridge's exit page (none in this game)
        return;
      default:
        return;
    }
  }
  ShowExitDialog();
}

void PelmoraLibHandler_Pelmora::RunTop(CallMethod& action) {
  switch (action.MethodType) {
    case ::MethodType::PARAMETERIZED:
      if (action.function) return action.function(action.parameter);
      break;
    case ::MethodType::NONPARAMETERIZED:
      if (action.fun) return action.fun();
      break;
    case ::MethodType::GAMEOBJECTPARAM:
      if (action.functionGameObject) {
        engine::GameObject* button = engine::GameObject::Create(BACKBUTONCODE);
        action.functionGameObject(button);
        engine::Destroy(button);  // made for this call only
        return;
      }
      break;
  }
  engine::Log::Error("Back key: the open page's close action is not set");
}

void PelmoraLibHandler_Pelmora::ShowExitDialog() {
  engine::AudioListener::SetVolume(0);
  engine::Time::SetTimeScale(0);
  ShowAlertDialog(T("Do you want to exit"), T("Yes"), T("No"), NativeDialogType::EXITPAGE);
}

// ---- answers ----

void PelmoraLibHandler_Pelmora::AlertCallback(const std::string& answer) {
  const bool yes = answer == "yes";
  const bool no = answer == "no";
  PluginManager* hub = PluginManager::Instance.get();
  switch (nativeDialogType) {
    case NativeDialogType::EXITPAGE:
      if (yes) {
        engine::Application::Quit();
      } else {
        RestoreTimeAndSound();
      }
      break;
    case NativeDialogType::SHAREPOPUP:
      if (yes && hub) NativeSharing(NativeShare::COMMON);
      break;
    case NativeDialogType::RATEPOPUP:
      if (yes && hub) {
        hub->RateUS();
        GameDataHandler* save = GameDataHandler::Instance.get();
        if (save && save->GameData) save->GameData->isRated = true;
      }
      break;
    case NativeDialogType::UPDATEPOPUP:
      if (yes && hub) {
        hub->RateUS();  // the type stays: coming back to the app goes on with start-up
      } else if (no) {
        nativeDialogType = NativeDialogType::NONE;
        if (hub) hub->OnUpdateVersionCancel();
      }
      break;
    case NativeDialogType::WATCHVIDEO:
    case NativeDialogType::NONE:
      break;
  }
}

void PelmoraLibHandler_Pelmora::WebViewCallback(const std::string& answer) {
  if (answer == "close") {
    SaveServices();
    engine::Application::Quit();
  } else if (answer == "no") {
    HideWebView();
  } else if (answer == "rateit") {
    if (PluginManager* hub = PluginManager::Instance.get()) hub->RateUS();
  } else {
    store_link::OpenDetails(answer, "Web view answer");
  }
}

void PelmoraLibHandler_Pelmora::OnShareAppNotFound(const std::string& packageId) {
  for (const ShareTarget& t : kShareTargets) {
    if (packageId == t.packageId) {
      ShowToast(T(t.missingMessage));
      return;
    }
  }
}

REGISTER_COMPONENT(PelmoraLibHandler_Pelmora);
