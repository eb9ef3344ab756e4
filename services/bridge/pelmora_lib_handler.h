// The native bridge to the maker's Android plug-in, as far as the start-up needs it: the plug-in
// object, native toasts and alert dialogs, and the update dialog's answers. (A small stand-in:
// the full bridge, with sharing, the web view, the back key and notifications, replaces it.)
#pragma once

#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "sdk/native/native.h"
#include "services/hub/plugin_manager.h"

// The kind of the last alert dialog shown.
enum class NativeDialogType { EXITPAGE, SHAREPOPUP, RATEPOPUP, UPDATEPOPUP, WATCHVIDEO, NONE };

class PelmoraLibHandler_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<PelmoraLibHandler_Pelmora> Instance;  // set at creation

  std::unique_ptr<sdk::native::JavaObject> nativeFunctionalities;  // made when the bridge starts
  NativeDialogType nativeDialogType = NativeDialogType::NONE;

  void ShowToast(const std::string& message) { Plugin("showMessage", {message}); }

  // Remembers the dialog's kind, then asks the plug-in for the dialog (title: the product name).
  void ShowAlertDialog(const std::string& message, const std::string& yes, const std::string& no,
                       NativeDialogType type) {
    nativeDialogType = type;
    Plugin("showAlertDialog", {engine::Application::productName(), message, yes, no, false});
  }

  // The plug-in's answer to an alert dialog.
  void AlertCallback(std::string answer);

  void Reflect(engine::Reflector& r) override {
    r.m("AlertCallback", &PelmoraLibHandler_Pelmora::AlertCallback);
  }
  void Awake() override { Instance.Reset(this); }
  void Start() override {
    nativeFunctionalities = sdk::native::Get().NewObject(sdk::native::kPluginClass);
    Plugin("Initilize", {std::string("PluginManager")});
  }
  // Coming back to the app while the update dialog is open goes on with the start-up.
  void OnApplicationPause(bool paused) override;

 private:
  void Plugin(const std::string& method, const std::vector<sdk::native::Value>& args) {
    if (nativeFunctionalities) nativeFunctionalities->Call(method, args);
  }
};

// Update dialog: "yes" opens the store page and leaves the kind as it is (coming back goes on);
// "no" goes on at once. Other kinds are answered by the full bridge.
inline void PelmoraLibHandler_Pelmora::AlertCallback(std::string answer) {
  if (nativeDialogType != NativeDialogType::UPDATEPOPUP) return;
  PluginManager* hub = PluginManager::Instance.get();
  if (answer == "yes") {
    if (hub) hub->RateUS();
  } else if (answer == "no") {
    nativeDialogType = NativeDialogType::NONE;
    if (hub) hub->OnUpdateVersionCancel();
  }
}

inline void PelmoraLibHandler_Pelmora::OnApplicationPause(bool paused) {
  if (paused || nativeDialogType != NativeDialogType::UPDATEPOPUP) return;
  nativeDialogType = NativeDialogType::NONE;
  if (PluginManager* hub = PluginManager::Instance.get()) hub->OnUpdateVersionCancel();
}

inline const engine::ComponentRegistrar<PelmoraLibHandler_Pelmora> kPelmoraLibHandlerRegistrar{
    "PelmoraLibHandler_Pelmora"};
