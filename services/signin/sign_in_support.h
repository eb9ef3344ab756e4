// What the sign-in services share: answers of the SDKs brought to the main thread, the hub's
// online flag, and translated toasts.
#pragma once

#include <functional>
#include <string>

namespace signin {

// Runs `fn` on the main thread: at once when called there, else posted to the main-thread queue
// (SDK answers may arrive on the SDK's own thread, and scene objects are the main thread's).
void OnMainThread(std::function<void()> fn);

// The hub's connectivity answer; false while there is no hub.
bool IsOnline();

// Shows the current language's text of an English message as a toast through the hub (a
// warning line when there is no hub).
void ShowToast(const std::string& english);

}  // namespace signin
