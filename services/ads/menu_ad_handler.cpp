/*
 * Leaves the current scene for the one the hub names, and stays put with an error when there is no
 * hub or name.
 */
#include "services/ads/menu_ad_handler.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "services/hub/plugin_manager.h"

void MenuAdHandler_Pelmora::LoadGameScene() {
  PluginManager* hub = PluginManager::Instance.get();
  if (!hub || hub->NextScene.empty()) {
    engine::Log::Error("no next scene named by the services hub; staying in this scene");
    return;
  }
  engine::SceneManager::LoadSceneAsync(hub->NextScene);
}
