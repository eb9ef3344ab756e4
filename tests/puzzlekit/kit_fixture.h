// A small kit level built in code: a floor, the kit ball with its orbit camera, a scene manager
// with its panel labels and buttons, and (optionally) the game manager. Frames run at 60 a
// second; log lines are collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "puzzlekit/checkpoints.h"
#include "puzzlekit/level_markers.h"
#include "puzzlekit/mk_game_manager.h"
#include "puzzlekit/mk_player.h"
#include "puzzlekit/mk_player_camera.h"
#include "puzzlekit/mk_scene_manager.h"
#include "puzzlekit/mobile_joystick.h"
#include "tests/support/capture.h"

namespace kittest {

using engine::GameObject;
using engine::Runtime;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    engine::Input::detail::ResetState();
  }
  void TearDown() override {
    Runtime::Reset();
    engine::Input::detail::ResetState();
  }

  static void Frames(int n) { Runtime::Get().Run(n, kFrame); }
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  static GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(pos);
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return g;
  }

  // A floor whose top is at y = 0.
  static GameObject* Floor(Vector3 center = {0, -0.5f, 0}, Vector3 size = {40, 1, 40}) {
    return Box("Floor", center, size);
  }

  static engine::Text* Label(const std::string& name) {
    return GameObject::Create(name)->AddComponent<engine::Text>();
  }

  // The game manager of a run over `levels`.
  MKGameManager* MakeGame(int lives = 3, std::vector<std::string> levels = {"L1", "L2", "L3"}) {
    GameObject* g = GameObject::Create("GameManager");
    g->SetActive(false);
    game = g->AddComponent<MKGameManager>();
    game->startingLives = lives;
    game->mainMenu = "Menu";
    game->levels = std::move(levels);
    g->AddComponent<engine::AudioSource>();
    g->SetActive(true);
    return game;
  }

  // The ball (1 unit across) with its camera, created inactive so the scene can be wired first.
  MKPlayer* MakeBall(Vector3 at = {0, 0.5f, 0}) {
    ballObject = GameObject::Create("Ball");
    ballObject->SetActive(false);
    ballObject->transform().SetPosition(at);
    body = ballObject->AddComponent<engine::Rigidbody>();
    ballObject->AddComponent<engine::SphereCollider>();
    ballObject->AddComponent<engine::AudioSource>();
    ballObject->AddComponent<engine::AudioSource>();
    ball = ballObject->AddComponent<MKPlayer>();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    camera = cam->AddComponent<MKPlayerCamera>();
    camera->player = ballObject;
    camera->distance = 6;
    camera->verticalAngle = 30;
    ball->playerCamera = camera;
    return ball;
  }

  // The scene manager with its five named panel objects; spawn points as given.
  MKSceneManager* MakeScene(std::vector<GameObject*> spawns) {
    info = Label("smInfoLabel");
    lives = Label("smLivesLabel");
    otherButton = GameObject::Create("smOtherButton");
    buttonText = Label("smButtonText");
    buttonText->transform().SetParent(&otherButton->transform());
    menuButton = GameObject::Create("smMainMenuButton");
    GameObject* g = GameObject::Create("SceneManager");
    g->SetActive(false);
    scene = g->AddComponent<MKSceneManager>();
    tick = g->AddComponent<engine::AudioSource>();
    go = g->AddComponent<engine::AudioSource>();
    scene->player = ball;
    scene->floor = -5;
    scene->deathPause = 2;
    scene->fallText = "Fell";
    scene->gameOverText = "Over";
    scene->levelClearedText = "Cleared";
    for (GameObject* s : spawns) scene->spawnPoints.emplace_back(s);
    return scene;
  }

  // Activates the scene manager and then the ball (file order of a kit scene).
  void StartLevel() {
    scene->gameObject().SetActive(true);
    if (ballObject) ballObject->SetActive(true);
    Frames(1);
  }

  // A spawn marker 0.2 high whose bottom sits on the floor.
  static GameObject* Spawn(const std::string& name, Vector3 at, float heading = 0) {
    GameObject* g = Box(name, {at.x, 0.1f, at.z}, {2, 0.2f, 2}, true);
    g->transform().SetEulerAngles({0, heading, 0});
    g->AddComponent<MKSpawnPoint>();
    return g;
  }

  // Runs until the countdown has unlocked the kit.
  void PastCountdown() { Seconds(4.1f); }

  Vector3 BallPos() const { return ballObject->transform().position(); }

  testsupport::Capture log;
  MKGameManager* game = nullptr;
  MKSceneManager* scene = nullptr;
  MKPlayer* ball = nullptr;
  GameObject* ballObject = nullptr;
  engine::Rigidbody* body = nullptr;
  MKPlayerCamera* camera = nullptr;
  engine::Text *info = nullptr, *lives = nullptr, *buttonText = nullptr;
  GameObject *otherButton = nullptr, *menuButton = nullptr;
  engine::AudioSource *tick = nullptr, *go = nullptr;
};

}  // namespace kittest
