/*
 * The body's kinematic flag steers the platform: while it is set the platform stands or rocks, and
 * once cleared physics makes it fall. A ball landing starts Collapse, which rocks the platform
 * until the delay has passed and then clears the flag. Update sets it again below the scene's
 * floor, which halts the fall. `falling` stays set from the landing until a restore, so one
 * landing gives one collapse.
 */
#include "puzzlekit/ip_collapser.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "puzzlekit/kit.h"
#include "puzzlekit/mk_scene_manager.h"

REGISTER_COMPONENT(IPCollapser);

void IPCollapser::Reflect(engine::Reflector& r) {
  IPSwitchableObject::Reflect(r);
  r.f("fallDelay", fallDelay);
  r.f("rockAngle", rockAngle);
  r.f("rockTime", rockTime);
  r.m("Collapse", &IPCollapser::Collapse);
}

engine::Rigidbody& IPCollapser::Body() const {
  auto* body = GetComponent<engine::Rigidbody>();
  if (!body) throw engine::ScriptError("IPCollapser needs a Rigidbody on its object");
  return *body;
}

void IPCollapser::Start() {
  IPSwitchableObject::Start();
  SaveCheckpointState();
}

void IPCollapser::Update() {
  MKSceneManager* sm = kit::Scene("IPCollapser");
  // Without a scene manager there is no floor to compare with, and the fall goes on.
  if (sm && transform().position().y < sm->floor) Body().SetIsKinematic(true);
}

void IPCollapser::OnCollisionEnter(const engine::Collision& c) {
  if (kit::Locked("IPCollapser") || !activated || !kit::IsKitBall(c.gameObject) || falling) return;
  kit::Play(GetComponent<engine::AudioSource>());
  falling = true;
  StartRoutine("Collapse");
}

engine::Routine IPCollapser::Collapse() {
  const float startTime = engine::Time::time();
  float rockTimer = 0;
  // Clearing the flag inside the loop is also what ends it.
  while (Body().isKinematic()) {
    rockTimer += engine::Time::deltaTime();
    engine::Vector3 e = transform().eulerAngles();
    // A rock time of 0 or less rocks not at all (rather than by an undefined angle).
    float roll = rockTime > 0 ? std::sin(rockTimer / rockTime) * rockAngle : 0;
    // Only z is replaced; x and y are written back as they were read.
    transform().SetEulerAngles({e.x, e.y, roll});
    // The test is strict, so with a delay of 0 the first pass compares 0 > 0 and the drop waits
    // for a later frame.
    if (engine::Time::time() - startTime > fallDelay) Body().SetIsKinematic(false);
    co_await engine::NextFrame{};
  }
}

void IPCollapser::SaveCheckpointState() {
  IPSwitchableObject::SaveCheckpointState();
  savedFallDelay = fallDelay;
  savedRockAngle = rockAngle;
  savedRockTime = rockTime;
}

void IPCollapser::RestoreCheckpointState() {
  IPSwitchableObject::RestoreCheckpointState();
  fallDelay = savedFallDelay;
  rockAngle = savedRockAngle;
  rockTime = savedRockTime;
  // Kinematic again, the platform holds its restored pose instead of falling on from it.
  Body().SetIsKinematic(true);
  falling = false;
}
