/*
 * Polls one web request each frame until it finishes, times out or loses its component, then
 * reports the outcome through the callback.
 */
#include "services/hub/internet_handler.h"

#include "engine/net/web_request.h"

REGISTER_COMPONENT(InternetHandler);

void InternetHandler::Reflect(engine::Reflector& r) {
  r.f("probeURL", probeURL);
  r.f("timeOut", timeOut);
}

void InternetHandler::Awake() { Instance.Reset(this); }

engine::Routine InternetHandler::CheckInternetConnection(std::function<void(bool)> callback) {
  engine::Ref<InternetHandler> self(this);
  auto request = engine::net::GetText(probeURL);
  while (!request->isDone()) {
    if (!self) break;  // the probe went with its object: no answer counts as offline
    if (timer > timeOut) {
      failed = true;
      break;
    }
    timer += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  // `self` comes first so that `failed` is not read from a destroyed component; an HTTP or network
  // error text also counts as offline.
  const bool online = self && !failed && request->isDone() && request->error().empty();
  if (!request->isDone()) request->Dispose();
  if (callback) callback(online);
}
