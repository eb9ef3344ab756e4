/*
 * Moves a pressure plate between two local positions and acts on its target when a travel is
 * complete. Ball contact starts MoveDown and its loss starts MoveUp; each routine stops the
 * opposite one before it moves the plate. switchDown changes on arrival, not on contact, and so
 * decides whether a finished travel still has something to do. ShowCamera runs as a separate
 * routine that takes the kit lock, holds the ball and gives both back after the cut scene.
 */
#include "puzzlekit/ip_switch.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "puzzlekit/kit.h"
#include "puzzlekit/mk_player.h"
#include "puzzlekit/mk_player_camera.h"
#include "puzzlekit/mk_scene_manager.h"

using engine::GameObject;
using engine::Vector3;

REGISTER_COMPONENT(IPSwitch);

namespace {
// A body at 10 units per second has 9.5 after one stay callback and 9.025 after two.
constexpr float kRestingDrag = 0.95f;

// Gives null for an empty reference as well as for a ball without a body, so callers need a single
// test.
engine::Rigidbody* BodyOf(const engine::Ref<GameObject>& ball) {
  return ball ? ball->GetComponent<engine::Rigidbody>() : nullptr;
}
}  // namespace

void IPSwitch::Reflect(engine::Reflector& r) {
  r.f("upPosition", upPosition);
  r.f("downPosition", downPosition);
  r.f("moveTime", moveTime);
  r.f("target", target);
  r.f("action", action);
  r.f("targetCamera", targetCamera);
  r.f("cutsceneTime", cutsceneTime);
  r.m("MoveDown", &IPSwitch::MoveDown);
  r.m("MoveUp", &IPSwitch::MoveUp);
  r.m("ShowCamera", &IPSwitch::ShowCamera);
}

void IPSwitch::Start() {
  IPGameObject::Start();
  transform().SetLocalPosition(upPosition);
  SaveCheckpointState();
}

// The press state is not part of the checkpoint state: a restored switch stays acted on.
void IPSwitch::SaveCheckpointState() { IPGameObject::SaveCheckpointState(); }
void IPSwitch::RestoreCheckpointState() { IPGameObject::RestoreCheckpointState(); }

void IPSwitch::OnCollisionEnter(const engine::Collision& c) {
  if (kit::Locked("IPSwitch") || !enabled() || !kit::IsKitBall(c.gameObject)) return;
  StartRoutine("MoveDown", c.gameObject);
}

void IPSwitch::OnCollisionStay(const engine::Collision& c) {
  if (engine::Rigidbody* body = c.rigidbody) body->SetVelocity(body->velocity() * kRestingDrag);
}

void IPSwitch::OnCollisionExit(const engine::Collision& c) {
  // The release, unlike the press, does not depend on the kit lock or on enabled(); MoveUp itself
  // decides whether the plate may rise.
  if (kit::IsKitBall(c.gameObject)) StartRoutine("MoveUp", c.gameObject);
}

engine::Routine IPSwitch::MoveDown(GameObject* player) {
  engine::Ref<GameObject> ball(player);
  StopRoutine("MoveUp");
  float duration = moveTime, timer = 0;
  // With moveTime 0.25 and frames of 0.125 seconds, the first pass puts the plate halfway and the
  // second at downPosition. Progress stops at 1, so a long frame cannot overshoot, and the code
  // after the loop runs one frame after the plate gets there.
  while (!kit::Arrived(transform().localPosition(), downPosition)) {
    timer += engine::Time::deltaTime();
    transform().SetLocalPosition(upPosition +
                                 (downPosition - upPosition) * kit::Progress(timer, duration));
    co_await engine::NextFrame{};
  }
  // Still set when the plate was pressed again before it had risen fully; that press must not act
  // on the target a second time.
  if (switchDown) co_return;
  kit::Play(GetComponent<engine::AudioSource>());
  if (targetCamera) StartRoutine("ShowCamera", ball.get());
  switchDown = true;
  switch (action) {
    case SwitchAction::SwitchOn: target->SwitchOn(); break;
    case SwitchAction::SwitchOff: target->SwitchOff(); break;
    case SwitchAction::Toggle:
    // Both kinds toggle on the press; they differ in MoveUp, where Momentary toggles again.
    case SwitchAction::Momentary: target->SwitchToggle(); break;
  }
}

engine::Routine IPSwitch::MoveUp(GameObject* player) {
  engine::Ref<GameObject> ball(player);
  // ShowCamera makes the ball kinematic, and a contact lost during that hold must not raise the
  // plate. The test comes before StopRoutine so that a running MoveDown is left alone too.
  if (engine::Rigidbody* body = BodyOf(ball); body && body->isKinematic()) co_return;
  StopRoutine("MoveDown");
  float duration = moveTime, timer = 0;
  while (!kit::Arrived(transform().localPosition(), upPosition)) {
    timer += engine::Time::deltaTime();
    transform().SetLocalPosition(downPosition +
                                 (upPosition - downPosition) * kit::Progress(timer, duration));
    co_await engine::NextFrame{};
  }
  // The press was cut short before the bottom, so the target was not switched and there is nothing
  // to undo.
  if (!switchDown) co_return;
  if (targetCamera && action == SwitchAction::Momentary) StartRoutine("ShowCamera", ball.get());
  switchDown = false;
  if (action == SwitchAction::Momentary) {
    kit::Play(GetComponent<engine::AudioSource>());
    target->SwitchToggle();
  }
}

engine::Routine IPSwitch::ShowCamera(GameObject* player) {
  engine::Ref<GameObject> ball(player);
  engine::Ref<MKPlayer> kitBall(ball ? ball->GetComponent<MKPlayer>() : nullptr);
  // Leaves before the lock is taken, since the code that releases it would not be reached.
  if (!kitBall) co_return;
  if (MKSceneManager* sm = kit::Scene("IPSwitch")) sm->inputLocked = true;
  if (engine::Rigidbody* body = BodyOf(ball)) body->SetIsKinematic(true);
  kitBall->playerCamera->set_enabled(false);
  targetCamera->set_enabled(true);
  co_await engine::WaitSeconds{cutsceneTime};
  if (engine::Camera* cut = targetCamera.get()) cut->set_enabled(false);
  if (MKPlayerCamera* orbit = kitBall->playerCamera.get()) orbit->set_enabled(true);
  if (engine::Rigidbody* body = BodyOf(ball)) body->SetIsKinematic(false);
  if (MKSceneManager* sm = kit::Scene("IPSwitch")) sm->inputLocked = false;
}
