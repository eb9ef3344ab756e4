// The hub's native dialogs, sharing, loading spinner and exit page: thin ways to the native
// bridge that test first for what they go through. The texts of the share and rate dialogs are
// the configuration's and the hub's own, shown untranslated.
#include <algorithm>

#include "services/bridge/bridge_manager.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/save/game_data_handler.h"

namespace {

// A plain scan in which an empty list matches no level, so a dialog configured without level
// numbers is not shown through the level overloads.
bool Lists(const std::vector<int>& levels, int level) {
  return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// The bridge for an alert dialog, with an error line when there is none.
PelmoraLibHandler_Pelmora* DialogBridge(const char* dialog) {
  PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get();
  if (!bridge) engine::Log::Error(std::string("No native bridge: the ") + dialog + " is not shown");
  return bridge;
}

}  // namespace

void PluginManager::ReflectPrompts(engine::Reflector& r) {
  r.m("NativeShare", &PluginManager::NativeShare);
  // The cast picks the overload taking a level; the bare name would be ambiguous, as the method
  // also exists without parameters.
  r.m("ShowSharePopUp", static_cast<void (PluginManager::*)(int)>(&PluginManager::ShowSharePopUp));
  r.m("ShowRatePopUp", static_cast<void (PluginManager::*)(int)>(&PluginManager::ShowRatePopUp));
  r.m("ShowLoading", &PluginManager::ShowLoading);
  r.m("DismissLoading", &PluginManager::DismissLoading);
  r.m("ExitPage", &PluginManager::ExitPage);
}

// The leading :: names the global type, because inside the class NativeShare means this method.
// Without a bridge the request is dropped with no log line, unlike the dialogs.
void PluginManager::NativeShare(::NativeShare target) {
  if (PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get()) {
    bridge->NativeSharing(target);
  }
}

void PluginManager::ShowSharePopUp() {
  // The message text lives in the configuration, so this test comes first; without a configuration
  // the method returns before DialogBridge can log anything.
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (!config) return;
  if (PelmoraLibHandler_Pelmora* bridge = DialogBridge("share dialog")) {
    bridge->ShowAlertDialog(config->BaseData.SharePopUp.message, "Share", "Cancel",
                            NativeDialogType::SHAREPOPUP);
  }
}

void PluginManager::ShowSharePopUp(int levelNumber) {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  // With levelNumbers {3, 7}, level 7 opens the dialog and level 5 does not. Nothing is remembered
  // here, so calling again with 7 asks again.
  if (config && Lists(config->BaseData.SharePopUp.levelNumbers, levelNumber)) ShowSharePopUp();
}

void PluginManager::ShowRatePopUp() {
  if (!ServerDataHandler::Instance) return;
  if (PelmoraLibHandler_Pelmora* bridge = DialogBridge("rate dialog")) {
    bridge->ShowAlertDialog("Please Rate this game", "Rate US", "Cancel",
                            NativeDialogType::RATEPOPUP);
  }
}

void PluginManager::ShowRatePopUp(int levelNumber) {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (!config) return;
  // A reference into the configuration, not a copy. The :: selects the type rather than a member.
  const ::RatePopUp& rate = config->BaseData.RatePopUp;
  if (!rate.isEnabled || !Lists(rate.levelNumbers, levelNumber)) return;
  GameDataHandler* save = GameDataHandler::Instance.get();
  // The saved isRated flag silences the prompt for good levels too, and without save data the
  // prompt stays hidden, since it can't be known whether the player has rated. The overload
  // without a level skips these tests.
  if (!save || !save->GameData || save->GameData->isRated) return;
  ShowRatePopUp();
}

void PluginManager::ShowLoading() {
  if (PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get()) {
    bridge->ShowLoading();
  }
}

void PluginManager::DismissLoading() {
  if (PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get()) {
    bridge->DismissLoading();
  }
}

void PluginManager::ExitPage() {
  // The exit page goes through BridgeManager_Pelmora, not the library handler the dialogs and
  // spinner use.
  if (BridgeManager_Pelmora* bridge = BridgeManager_Pelmora::Instance.get()) bridge->ShowExitPage();
}
