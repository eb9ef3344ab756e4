/*
 * Moves the player's ball from the pad it enters to a target pad. OnTriggerEnter chooses the
 * destination and enters the ball's collider in the target's recieving list before TeleportPlayer
 * moves anything, so the target does not send the ball on when it appears there. OnTriggerExit
 * takes the collider off again. The destination and the random setting are saved and restored
 * along with the base class's switch state.
 */
#include "puzzlekit/mk_teleporter.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "puzzlekit/kit.h"
#include "puzzlekit/mk_player.h"
#include "puzzlekit/mk_scene_manager.h"

using engine::GameObject;

REGISTER_COMPONENT(MKTeleporter);

namespace {
constexpr float kHalfTransit = 0.5f;

void Spin(const engine::Ref<engine::ParticleSystem>& p, float degrees) {
  if (engine::ParticleSystem* ps = p.get())
    ps->transform().Rotate(engine::Vector3(0, 0, 1), degrees, engine::Space::Self);
}

void PlayParticles(const engine::Ref<engine::ParticleSystem>& p) {
  if (engine::ParticleSystem* ps = p.get()) ps->Play();
}

void Lock(bool on) {
  if (MKSceneManager* sm = kit::Scene("MKTeleporter")) sm->inputLocked = on;
}
}  // namespace

void MKTeleporter::Reflect(engine::Reflector& r) {
  IPSwitchableObject::Reflect(r);
  r.f("offsetY", offsetY);
  r.f("idleParticles", idleParticles);
  r.f("actionParticles", actionParticles);
  r.f("destination", destination);
  r.f("randomTarget", randomTarget);
  r.f("targets", targets);
  r.m("TeleportPlayer", &MKTeleporter::TeleportPlayer);
}

void MKTeleporter::Start() {
  IPSwitchableObject::Start();
  // Worked out once, so a later change of offsetY has no effect on where balls are placed.
  offsetVector = engine::Vector3(0, offsetY, 0);
  if (activated && !targets.empty()) PlayParticles(idleParticles);
  // Gives RestoreCheckpointState this pad's starting values to return to before any checkpoint is
  // passed.
  SaveCheckpointState();
}

void MKTeleporter::Update() {
  // At 500 degrees per second, a 0.02 s frame turns the particles by 10 degrees.
  float spin = particleSpinSpeed * engine::Time::deltaTime();
  Spin(actionParticles, spin);
  Spin(idleParticles, spin);
  engine::ParticleSystem* idle = idleParticles.get();
  if (!idle) return;
  if (activated) {
    if (!targets.empty() && !idle->isPlaying()) idle->Play();
  } else if (idle->isPlaying()) {
    idle->Stop();
  }
}

bool MKTeleporter::Receiving(const engine::Collider* c) const {
  return std::any_of(recieving.begin(), recieving.end(),
                     [c](const engine::Ref<engine::Collider>& r) { return r.get() == c; });
}

void MKTeleporter::Arrive(engine::Collider* c) {
  if (!Receiving(c)) recieving.emplace_back(c);
}

void MKTeleporter::OnTriggerEnter(engine::Collider* other) {
  if (Receiving(other)) return;
  if (targets.empty() || !activated) return;
  const int count = static_cast<int>(targets.size());
  // The draw is written to destination because TeleportPlayer reads its pad from there.
  if (randomTarget) destination = std::uniform_int_distribution<int>(0, count - 1)(random);
  // A destination outside the list (also a negative one) sends nothing.
  if (destination < 0 || destination >= count || !kit::IsKitBall(other)) return;
  MKTeleporter* pad = targets[destination].get();
  if (!pad) return;
  pad->Arrive(other);
  if (other->gameObject().GetComponent<MKPlayer>())
    StartRoutine("TeleportPlayer", &other->gameObject());
}

void MKTeleporter::OnTriggerExit(engine::Collider* other) {
  // Entries whose collider no longer exists are dropped along the way.
  std::erase_if(recieving, [other](const engine::Ref<engine::Collider>& r) {
    return !r || r.get() == other;
  });
}

engine::Routine MKTeleporter::TeleportPlayer(GameObject* player) {
  // Held as references, not raw pointers, because the ball or the pad may be destroyed during the
  // waits; both are tested again before the move.
  engine::Ref<MKPlayer> ball(player ? player->GetComponent<MKPlayer>() : nullptr);
  // The pad chosen at the entry that started this transit.
  engine::Ref<MKTeleporter> pad;
  if (destination >= 0 && destination < static_cast<int>(targets.size())) pad = targets[destination];
  if (!ball || !pad) co_return;
  // Locked only after the early return above, so that exit cannot leave the kit frozen. From here
  // the lock lasts two half-second waits, and it is lifted even if the ball or the pad is gone by
  // then.
  Lock(true);
  PlayParticles(actionParticles);
  kit::Play(GetComponent<engine::AudioSource>());
  ball->Stop();
  co_await engine::WaitSeconds{kHalfTransit};
  if (MKTeleporter* to = pad.get(); to && ball) {
    PlayParticles(to->actionParticles);
    kit::Play(to->GetComponent<engine::AudioSource>());
    // The height comes from the sending pad's offset, not the receiving one's.
    ball->Reposition(&to->gameObject(), offsetVector);
  }
  co_await engine::WaitSeconds{kHalfTransit};
  Lock(false);
}

void MKTeleporter::SaveCheckpointState() {
  IPSwitchableObject::SaveCheckpointState();
  savedDestination = destination;
  savedRandomTarget = randomTarget;
}

void MKTeleporter::RestoreCheckpointState() {
  IPSwitchableObject::RestoreCheckpointState();
  destination = savedDestination;
  randomTarget = savedRandomTarget;
}
