#include "services/bridge/exit_game_page.h"

#include "engine/app/application.h"
#include "services/bridge/store_link.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"

void ExitGamePage::Start() {
  PluginManager* hub = PluginManager::Instance.get();
  if (!hub || !hub->gameExitTexture) return;
  if (!exitTexture) {
    engine::Log::Error(engine::Describe(this) + ": exitTexture is empty");
    return;
  }
  engine::Texture2D* texture = hub->gameExitTexture.get();
  exitTexture->SetSprite(engine::Sprite::Create(
      texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
      {0.5f, 0.5f}));
}

void ExitGamePage::OnEnable() {
  StackManager::PushPage(*this, callMethod, [this] { cancleQuit(); });
}

void ExitGamePage::cancleQuit() { StackManager::ClosePage(*this); }

void ExitGamePage::onExitPage() { engine::Application::Quit(); }

void ExitGamePage::openExitgameURL() {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (!config) {
    engine::Log::Error(engine::Describe(this) + ": no configuration holder; no store page opened");
    return;
  }
  store_link::OpenDetails(config->BaseData.ExitGame.gamePackage, "Exit game package");
}

void ExitGamePage::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("exitTexture", exitTexture);
  r.m("cancleQuit", &ExitGamePage::cancleQuit);
  r.m("onExitPage", &ExitGamePage::onExitPage);
  r.m("openExitgameURL", &ExitGamePage::openExitgameURL);
}

REGISTER_COMPONENT(ExitGamePage);
