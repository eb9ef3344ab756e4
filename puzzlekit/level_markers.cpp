/*
 * Turns the ball's contacts into level events, passed on to the scene manager or to the ball
 * itself. The passed and finished flags make their triggers fire once; they are set after the
 * manager has been found, so a contact without one does not use the trigger up.
 */
#include "puzzlekit/level_markers.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "puzzlekit/kit.h"
#include "puzzlekit/mk_player.h"
#include "puzzlekit/mk_scene_manager.h"

REGISTER_COMPONENT(MKSpawnPoint);
REGISTER_COMPONENT(MKCheckPoint);
REGISTER_COMPONENT(MKFinishLine);
REGISTER_COMPONENT(MKGround);

void MKCheckPoint::Reflect(engine::Reflector& r) {
  r.f("particles1", particles1);
  r.f("particles2", particles2);
}

void MKCheckPoint::Start() {
  MKSceneManager* sm = kit::Scene("MKCheckPoint");
  // The chain also guards the read of element 0: without a manager or with an empty list, passed
  // becomes false.
  passed = sm && !sm->spawnPoints.empty() && sm->spawnPoints[0].get() == &gameObject();
}

void MKCheckPoint::Update() {
  engine::ParticleSystem* first = particles1.get();
  // particles1 controls both effects: whenever it has stopped it is replayed along with
  // particles2, and without it neither plays.
  if (!passed || !first || first->isPlaying()) return;
  first->Play();
  if (engine::ParticleSystem* second = particles2.get()) second->Play();
}

void MKCheckPoint::OnTriggerEnter(engine::Collider* other) {
  if (!kit::IsKitBall(other) || passed) return;
  MKSceneManager* sm = kit::Scene("MKCheckPoint");
  if (!sm) return;
  passed = true;
  kit::Play(GetComponent<engine::AudioSource>());
  sm->HandleCheckpointPass(&gameObject());
}

void MKFinishLine::OnTriggerEnter(engine::Collider* other) {
  if (!kit::IsKitBall(other) || finished) return;
  MKSceneManager* sm = kit::Scene("MKFinishLine");
  if (!sm) return;
  finished = true;
  kit::Play(GetComponent<engine::AudioSource>());
  sm->HandleLevelCleared();
}

void MKGround::OnCollisionEnter(const engine::Collision& c) {
  if (!kit::IsKitBall(c.gameObject)) return;
  // Kill ignores a ball that is already dead, so repeated contacts cost one life.
  if (auto* ball = c.gameObject->GetComponent<MKPlayer>()) ball->Kill();
}
