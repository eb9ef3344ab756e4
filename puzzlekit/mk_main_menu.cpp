/*
 * Circles the menu camera around a point and passes button presses to the game manager. Start
 * marks the scene as a menu and sets which buttons show. New game and continue both end in
 * StartGame; new game first resets the level index and the lives.
 */
#include "puzzlekit/mk_main_menu.h"

#include <cmath>

#include "engine/app/application.h"
#include "puzzlekit/kit.h"
#include "puzzlekit/mk_game_manager.h"
#include "puzzlekit/mk_scene_manager.h"

using engine::GameObject;

REGISTER_COMPONENT(MKMainMenu);

void MKMainMenu::Reflect(engine::Reflector& r) {
  r.f("center", center);
  r.f("distance", distance);
  r.f("height", height);
  r.f("speed", speed);
  r.m("OnQuitButton", &MKMainMenu::OnQuitButton);
  r.m("OnNewGameButton", &MKMainMenu::OnNewGameButton);
  r.m("OnContinueButton", &MKMainMenu::OnContinueButton);
}

void MKMainMenu::Start() {
  if (MKSceneManager* sm = kit::Scene("MKMainMenu")) sm->mainMenu = true;
  quitButton.Reset(GameObject::Find("mmQuitButton"));
  continueButton.Reset(GameObject::Find("mmContinueButton"));
  if (GameObject* quit = quitButton.get()) quit->SetActive(false);
  if (GameObject* resume = continueButton.get()) {
    MKGameManager* gm = kit::Game("MKMainMenu");
    // Index 0 means there is no progress to continue, and a missing game manager hides the button
    // too.
    resume->SetActive(gm && gm->currentScene > 0);
  }
}

void MKMainMenu::Update() {
  // At the default 0.2 radians per second a full circle takes about 31 seconds.
  hAngle += speed * engine::Time::deltaTime();
  transform().SetPosition({center.x + distance * std::cos(hAngle), height,
                           center.z + distance * std::sin(hAngle)});
  transform().LookAt(center);
}

void MKMainMenu::OnQuitButton() {
  if (MKGameManager* gm = kit::Game("MKMainMenu")) gm->PlayClick();
  engine::Application::Quit();
}

void MKMainMenu::OnNewGameButton() {
  MKGameManager* gm = kit::Game("MKMainMenu");
  if (!gm) return;
  gm->PlayClick();
  // The reset must come first, because StartGame loads the level at the current index.
  gm->ResetGame();
  gm->StartGame();
}

void MKMainMenu::OnContinueButton() {
  MKGameManager* gm = kit::Game("MKMainMenu");
  if (!gm) return;
  gm->PlayClick();
  gm->StartGame();
}
