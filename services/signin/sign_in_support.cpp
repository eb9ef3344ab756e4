/*
 * Connects SDK callbacks and sign-in code to the main thread, the services hub and the translated
 * texts. The hub is looked up on each call, so it may appear or go away between calls.
 */
#include "services/signin/sign_in_support.h"

#include "engine/core/log.h"
#include "sdk/common/scheduler.h"
#include "services/hub/main_thread.h"
#include "services/hub/plugin_manager.h"
#include "services/localisation/language_handler.h"

namespace signin {

void OnMainThread(std::function<void()> fn) {
  if (sdk::Scheduler::OnWorkerThread()) {
    MainThread::Call(std::move(fn));
  } else {
    fn();
  }
}

bool IsOnline() {
  PluginManager* hub = PluginManager::Instance.get();
  return hub && hub->isInternetAvailable;
}

void ShowToast(const std::string& english) {
  std::string text = LanguageHandler::GetCurrentLanguageText(english);
  if (PluginManager* hub = PluginManager::Instance.get()) {
    hub->ShowToast(text);
  } else {
    // Quotes the English message, so the log reads the same in any language.
    engine::Log::Warning("no services hub to show the message \"" + english + "\"");
  }
}

}  // namespace signin
