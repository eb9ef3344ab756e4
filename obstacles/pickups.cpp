/*
 * Runs a coin's life from idle spin to arrival at the counter, and regrows vanished plates on
 * request. `coins` switches the coin between two phases: while false, a frame just turns it; once
 * true, a frame works out the counter's position afresh and moves the coin closer, so the flight
 * follows a moving camera. Arrival updates the counter and destroys the coin. The plate reset is
 * reached through `Instance`, so it must have started before a continue uses it.
 */
#include "obstacles/pickups.h"

#include <string>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

using engine::Vector3;

REGISTER_COMPONENT(Coins);
REGISTER_COMPONENT(FallingPlatesReset);

// ---- Coins ----

void Coins::Reflect(engine::Reflector& r) {
  r.f("speed", speed);
  r.f("coins", coins);
}

void Coins::Awake() {
  transform().SetLocalScale(Vector3::One());
  if (auto* mesh = GetComponent<engine::MeshRenderer>()) {
    mesh->SetShadowCastingMode(engine::ShadowCastingMode::Off);
  }
  transform().SetPosition(transform().position() + Vector3(0, 0.16f, 0));
}

Vector3 Coins::CounterTarget() {
  Vector3 screen = uiManager::instance->CoinsUI->transform().position();
  engine::Camera* camera = engine::Camera::main();
  if (!camera) throw engine::ScriptError("Coins: no main camera to find the coin counter");
  return camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, 10));
}

void Coins::Update() {
  float dt = engine::Time::deltaTime();
  if (!coins) {
    // The turn grows with the z part of the coin's own rotation quaternion.
    float z = transform().rotation().z;
    transform().Rotate(Vector3(0, 0, z + speed * dt));
    return;
  }
  Vector3 target = CounterTarget();
  Vector3 pos = Vector3::MoveTowards(transform().position(), target, kFlySpeed * dt);
  transform().SetPosition(pos);
  // Squared distance avoids a root: 1e-10 here means within 0.00001 units. MoveTowards does not
  // overshoot, so the last step lands on the target and passes this test.
  if ((pos - target).SqrMagnitude() >= 1e-10f) return;
  uiManager& hud = uiManager::instance.deref();
  engine::Tween::PunchScale(hud.CoinsUI.get(), {{"x", 0.25}, {"y", 0.25}, {"time", 0.5}});
  hud.textCoinCollected->SetText(std::to_string(GameManager::LEVELCOINS));
  coins = false;
  engine::Destroy(&gameObject());
}

// ---- FallingPlatesReset ----

void FallingPlatesReset::Reflect(engine::Reflector& r) {
  r.f("Steps", Steps);
  r.m("StepsResett", &FallingPlatesReset::StepsResett);
}

void FallingPlatesReset::Start() { Instance = this; }

void FallingPlatesReset::StepsResett() {
  for (const auto& step : Steps) {
    // The target scale is absolute, so a repeated reset still ends at 1, and plates already at
    // full size keep it.
    engine::Tween::ScaleTo(step.get(), {{"x", 1},
                                        {"y", 1},
                                        {"z", 1},
                                        {"time", 0.1},
                                        {"delay", 0},
                                        {"islocal", true},
                                        {"easetype", engine::Ease::InSine}});
  }
}
