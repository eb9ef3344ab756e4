// A test world for the shipped menu scene: the game-scene fixture (the repository's data folder,
// a fresh persistent folder, the game's statics reset) with the menu's statics reset too, and
// lookups of the scene's objects by name.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "menus/ball_selection_manager.h"
#include "menus/button_click_events.h"
#include "menus/level_selection_manager.h"
#include "menus/menu_manager.h"
#include "tests/obstacles/game_scene_fixture.h"

class MenuScene : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    ResetMenu();
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    ResetMenu();
  }

  static void ResetMenu() {
    MenuManager::ResetStatics();
    LevelSelectionManager::ResetStatics();
    StarsManageLS::ResetStatics();
    BallSelectionManager::ResetStatics();
    ButtonClickEvents::ResetStatics();
  }

  static void LoadMenu(float seconds = 0.1f) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Menu"));
    engine::Runtime::Get().Run(static_cast<int>(seconds * 60 + 0.5f));
  }

  static engine::GameObject* Named(const std::string& name) {
    for (engine::GameObject* g : engine::Runtime::Get().LiveObjects())
      if (g->name() == name) return g;
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }
  // A part ("Lock", "BlackStarsBg") of a level button.
  static engine::GameObject* Part(int level, const char* part) {
    engine::GameObject* button = Named("Level" + std::to_string(level));
    engine::Transform* t = button ? button->transform().Find(part) : nullptr;
    if (!t) ADD_FAILURE() << "no " << part << " on level " << level;
    return t ? &t->gameObject() : nullptr;
  }
  static int StarsOn(int level) {
    int on = 0;
    for (int i = 1; i <= 3; ++i) {
      auto* star = Named("Level" + std::to_string(level) + "Star" + std::to_string(i));
      if (star && star->GetComponent<engine::Image>()->enabled()) ++on;
    }
    return on;
  }
  static bool Interactable(const std::string& button) {
    engine::GameObject* g = Named(button);
    return g && g->GetComponent<engine::Button>()->interactable();
  }
  static std::string TextOf(const std::string& name) {
    engine::GameObject* g = Named(name);
    return g ? g->GetComponent<engine::Text>()->text() : "";
  }
};
