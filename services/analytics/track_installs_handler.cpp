#include "services/analytics/track_installs_handler.h"

#include "engine/app/application.h"
#include "engine/net/web_request.h"
#include "engine/storage/prefs.h"
#include "services/config/game_constants.h"

REGISTER_COMPONENT(TrackInstallsHandler);

void TrackInstallsHandler::Reflect(engine::Reflector& r) {
  r.f("TrackServer", TrackServer);
  r.m("Initialize", &TrackInstallsHandler::Initialize);
}

void TrackInstallsHandler::Awake() { Instance.Reset(this); }

engine::Routine TrackInstallsHandler::Initialize() {
  engine::Ref<TrackInstallsHandler> self(this);
  if (engine::Prefs::HasKey(GameConstants_Pelmora::INSTALLCOUNT_INCREASE)) {
    co_await engine::NextFrame{};
    if (self) isInitialized = true;
    co_return;
  }
  auto request = engine::net::GetText(TrackServer + "/gamedownload/installcount.php?gamesid=" +
                                      engine::Application::identifier());
  co_await request;
  if (!self) co_return;
  const long code = request->responseCode();
  if (request->error().empty() && code >= 200 && code < 300) {
    engine::Log::Info("Download count increased Successfully");
    engine::Prefs::SetString(GameConstants_Pelmora::INSTALLCOUNT_INCREASE, "Increased");
  } else {
    engine::Log::Info("Download count couldn't be increased");
  }
  isInitialized = true;
}
