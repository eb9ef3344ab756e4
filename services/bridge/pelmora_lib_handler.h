// The native bridge: the one way to the maker's Android plug-in (toasts, loading spinner, alert
// dialogs, sharing, the exit web view, installed-app queries, local notifications), and the
// receiver of its answers, which the plug-in sends by name to the object "PluginManager" (so the
// bridge sits on the hub's object and survives scene loads with it). It also owns the device
// back key: the top action of the back-key stack runs; with no page open, the configuration
// chooses between the exit dialog, the exit web view and the bridge's exit page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "sdk/native/native.h"
#include "services/bridge/stack_manager.h"

// The kind of the last alert dialog shown (WATCHVIDEO is never shown by this game).
enum class NativeDialogType { EXITPAGE, SHAREPOPUP, RATEPOPUP, UPDATEPOPUP, WATCHVIDEO, NONE };

// Share targets.
enum class NativeShare { FACEBOOK = 0, TWITTER = 1, WHATSAPP = 2, INSTAGRAM = 3, COMMON = 4 };

class PelmoraLibHandler_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<PelmoraLibHandler_Pelmora> Instance;  // set at creation
  // Name of the scene object made for a back action that takes one.
  static constexpr const char* BACKBUTONCODE = "BTN_BACK";

  std::unique_ptr<sdk::native::JavaObject> nativeFunctionalities;  // made when the bridge starts
  bool isWebViewShown = false;               // the exit web view is believed open
  engine::Ref<::StackManager> StackManager;  // the stack created last
  NativeDialogType nativeDialogType = NativeDialogType::NONE;
  // Scene value: the store's public app-details address; this app's package id follows it in
  // the system share sheet's text.
  std::string appDetailsAddress;

  // ---- calls into the plug-in ----
  void CreateNotificationChannel();
  bool IsGameAlreadyInstalled(const std::string& packageId);
  void ShowToast(const std::string& message);  // a native toast, shown as given
  void ShowLoading();
  void DismissLoading();
  void NativeSharing(NativeShare target);
  void LoadWebView();
  void ShowWebView();
  void HideWebView();
  // Remembers `type` for the answer, then shows the dialog titled with the product name.
  void ShowAlertDialog(const std::string& message, const std::string& yes, const std::string& no,
                       NativeDialogType type);
  void HideIcon(int hideDelay, int unhideDelay);
  void UnHideIcon();
  void SetLocalNotification(int id, int64_t delayMilliseconds, const std::string& message);
  void CancelNotification(int id);
  // The first three characters of the "os.arch" system property, upper case.
  std::string GetArchitecture();

  // ---- the device back key ----
  void OnBackKey();
  // The exit dialog: the game and its sound stand still until it is answered.
  void ShowExitDialog();

  // ---- answers of the plug-in (by name) ----
  void AlertCallback(const std::string& answer);
  void WebViewCallback(const std::string& answer);
  void OnShareAppNotFound(const std::string& packageId);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // Calls the plug-in; an error line when the plug-in object is missing.
  sdk::native::Value CallPlugin(const std::string& method,
                                const std::vector<sdk::native::Value>& args = {});
  void RunTop(CallMethod& action);
  static void RestoreTimeAndSound();
  static bool IsOnline();
  static void SaveServices();
};

ENGINE_ENUM_NAMES(NativeDialogType, "EXITPAGE", "SHAREPOPUP", "RATEPOPUP", "UPDATEPOPUP",
                  "WATCHVIDEO", "NONE")
ENGINE_ENUM_NAMES(NativeShare, "FACEBOOK", "TWITTER", "WHATSAPP", "INSTAGRAM", "COMMON")
