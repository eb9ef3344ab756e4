/*
 * Turns stick or tilt input into forces on the ball and runs its death, repositioning and
 * level-end rise. Update handles the floor check and the jump, FixedUpdate the steering; both stop
 * while the kit is locked, and steering and jumping also need ground contact. Kill takes a life
 * and hands over to the scene manager, and Reset makes the ball playable again. AnimateLevelEnd
 * places the ball itself for as long as the lock holds.
 */
#include "puzzlekit/mk_player.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "puzzlekit/ip_platform.h"
#include "puzzlekit/kit.h"
#include "puzzlekit/mk_game_manager.h"
#include "puzzlekit/mk_player_camera.h"
#include "puzzlekit/mk_scene_manager.h"
#include "puzzlekit/mobile_joystick.h"

using engine::Vector2;
using engine::Vector3;

REGISTER_COMPONENT(MKPlayer);

namespace {
// Extra ray length beyond the ball's half height, so that a small gap under the ball still counts
// as standing.
constexpr float kGroundSlack = 0.1f;
constexpr float kRise = 3.5f;
constexpr float kRiseTime = 1.75f;

// The tilt reading beyond the dead zone, scaled and clamped to [-1, 1]; 0 inside it.
float TiltAxis(float reading, float deadZone, float sensitivity) {
  // The dead zone is a threshold and is not subtracted: with a zone of 0.1 and a sensitivity of 2,
  // a reading of 0.05 gives 0, 0.3 gives 0.6 and 0.7 is clamped to 1.
  if (reading > deadZone || reading < -deadZone)
    return engine::math::Clamp(reading * sensitivity, -1.0f, 1.0f);
  return 0;
}
}  // namespace

void MKPlayer::Reflect(engine::Reflector& r) {
  r.f("playerCamera", playerCamera);
  r.f("controlForce", controlForce);
  r.f("jumpForce", jumpForce);
  r.f("useAccelerometer", useAccelerometer);
  r.f("accelSensitivityH", accelSensitivityH);
  r.f("accelSensitivityV", accelSensitivityV);
  r.f("accelDeadZone", accelDeadZone);
  r.f("leftStick", leftStick);
  r.f("rightStick", rightStick);
  r.f("touchJoySensitivity", touchJoySensitivity);
  r.f("dead", dead);
  r.f("zeroAc", zeroAc);
  r.m("Stop", &MKPlayer::Stop);
  r.m("Kill", &MKPlayer::Kill);
  r.m("ClearLevel", &MKPlayer::ClearLevel);
  r.m("AnimateLevelEnd", &MKPlayer::AnimateLevelEnd);
}

void MKPlayer::Awake() { gameObject().SetName(kit::kBallName); }

void MKPlayer::Start() {
  // Measured once, so a later change of the ball's size would not reach Grounded.
  distToGround = kit::HalfHeight(gameObject());
  rb.Reset(GetComponent<engine::Rigidbody>());
  if (!useAccelerometer) {
    if (MobileJoystick* stick = leftStick.get()) stick->gameObject().SetActive(true);
  }
  curAc = Vector3::Zero();
  if (!MKSceneManager::instance) engine::Log::Error("You haven't added a SceneManager to the scene!");
}

// The body, also before Start (the scene manager may place the ball first).
engine::Rigidbody& MKPlayer::Body() {
  if (!rb) rb.Reset(GetComponent<engine::Rigidbody>());
  return *rb;
}

bool MKPlayer::Grounded() const {
  return engine::Physics::Raycast(transform().position(), Vector3::Down(),
                                  distToGround + kGroundSlack);
}

void MKPlayer::Update() {
  if (kit::Locked("MKPlayer")) return;
  // Not null here, because Locked returns true when there is no scene manager.
  MKSceneManager* sm = MKSceneManager::instance.get();
  if (transform().position().y < sm->floor && !dead) Kill();
  if (!Grounded()) return;
  MobileJoystick* stick = rightStick.get();
  int taps = stick ? stick->tapCount : 0;
  // The tap count can stay at 2 for several frames; jumping lets one double tap give one push. It
  // is cleared when the ball is grounded and the count is no longer 2.
  if (taps == 2 && !jumping) {
    jumping = true;
    Body().AddForce(Vector3::Up() * static_cast<float>(jumpForce));
  } else if (taps != 2) {
    jumping = false;
  }
}

engine::Vector2 MKPlayer::TiltInput(float step) {
  Vector3 ac = engine::Input::acceleration();
  // Moves curAc part of the way to the calibrated reading: with a step of 0.02 and smooth at 0.5,
  // 4% of the gap each time, which damps a shaking hand.
  curAc += (ac - zeroAc - curAc) * engine::math::Clamp(step / smooth, 0.0f, 1.0f);
  return {TiltAxis(curAc.x, accelDeadZone, accelSensitivityH),
          -TiltAxis(curAc.z, accelDeadZone, accelSensitivityV)};
}

void MKPlayer::FixedUpdate() {
  if (kit::Locked("MKPlayer") || !Grounded()) return;
  MKPlayerCamera* cam = playerCamera.get();
  if (!cam) return;
  // Flattened and normalised again, so a camera looking down neither presses the ball into the
  // ground nor weakens the push.
  Vector3 forward = kit::Flat(cam->transform().forward());
  Vector3 right = kit::Flat(cam->transform().right());
  float step = engine::Time::fixedDeltaTime();
  Vector2 hv;
  if (useAccelerometer) {
    hv = TiltInput(step);
  } else if (MobileJoystick* stick = leftStick.get()) {
    hv = stick->position() * touchJoySensitivity;
  }
  // With the default controlForce of 500 and a step of 0.02, full input gives a force of 10.
  float push = static_cast<float>(controlForce) * step;
  Body().AddForce(forward * hv.y * push);
  Body().AddForce(right * hv.x * push);
}

void MKPlayer::Kill() {
  // Several causes can kill the ball in the same fall; this guard makes them cost one life.
  if (dead) return;
  MKGameManager* gm = kit::Game("MKPlayer");
  MKSceneManager* sm = kit::Scene("MKPlayer");
  // Returns before dead is set or a life is taken, so without both managers nothing changes.
  if (!gm || !sm) return;
  dead = true;
  gm->playerLives -= 1;
  auto sources = gameObject().GetComponents<engine::AudioSource>();
  // Going from 3 lives to 2 plays the first audio source; going from 1 to 0 plays the second and
  // ends the game.
  bool last = gm->playerLives < 1;
  size_t sound = last ? 1 : 0;
  if (sound < sources.size()) sources[sound]->Play();
  if (last) {
    sm->HandleGameOver();
  } else {
    sm->HandlePlayerDeath();
  }
}

void MKPlayer::Stop() {
  Body().SetVelocity(Vector3::Zero());
  Body().SetAngularVelocity(Vector3::Zero());
}

void MKPlayer::Reposition(engine::GameObject* target, Vector3 offset) {
  // Without a target the ball and the camera stay where they are, though Reset still stops the
  // ball and clears dead.
  if (!target) return;
  // Off a platform carrying it, so that the platform's restore or travel after this does not
  // take the ball along from where it is put.
  if (engine::Transform* p = transform().parent(); p && p->GetComponent<IPPlatform>())
    transform().SetParent(nullptr);
  transform().SetPosition(target->transform().position() + offset);
  playerCamera->ResetCamera(target);
}

void MKPlayer::Reset(engine::GameObject* target, Vector3 offset) {
  // Reposition leaves the speed alone, so without this the ball would roll on from its new place.
  Stop();
  Reposition(target, offset);
  dead = false;
}

void MKPlayer::ClearLevel() {
  playerCamera->ClearLevel();
  StartRoutine("AnimateLevelEnd");
}

engine::Routine MKPlayer::AnimateLevelEnd() {
  Stop();
  float start = transform().position().y;
  float timer = 0;
  // Ends when the lock is lifted or the scene manager goes away; until then the finished rise
  // holds the ball at its top.
  while (MKSceneManager::instance && MKSceneManager::instance->inputLocked) {
    timer += engine::Time::deltaTime();
    Vector3 p = transform().position();
    // Height is computed from the fixed start, so frame errors do not add up: after 0.7 s progress
    // is 0.4 and the ball is 1.4 higher.
    transform().SetPosition({p.x, start + kRise * kit::Progress(timer, kRiseTime), p.z});
    // Held still at its height: gravity gathers no speed between the frames' placements.
    Stop();
    co_await engine::NextFrame{};
  }
}
