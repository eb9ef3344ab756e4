/*
 * Wraps checkpoint save and restore around the hooks SaveMovement and RestoreMovement, and parents
 * the ball to the platform on contact. A restore first stops the running pause, then brings back
 * the base state, the flag and the movement. The resulting delayed decides whether a new pause
 * starts.
 */
#include "puzzlekit/ip_platform.h"

#include "engine/physics/collider.h"
#include "puzzlekit/kit.h"

void IPPlatform::Reflect(engine::Reflector& r) {
  IPSwitchableObject::Reflect(r);
  r.f("attachPlayer", attachPlayer);
}

void IPPlatform::SaveCheckpointState() {
  IPSwitchableObject::SaveCheckpointState();
  savedAttachPlayer = attachPlayer;
  savedDelayed = delayed;
  SaveMovement();
}

void IPPlatform::RestoreCheckpointState() {
  // A wait left running would clear delayed partway through the restored pause.
  StopRoutine("WaitForDelay");
  IPSwitchableObject::RestoreCheckpointState();
  attachPlayer = savedAttachPlayer;
  RestoreMovement();
  // A pause cut short by the restore runs again in full.
  if (delayed) StartRoutine("WaitForDelay");
}

void IPPlatform::OnCollisionEnter(const engine::Collision& c) {
  engine::GameObject* body = kit::BodyObject(c);
  if (attachPlayer && kit::IsKitBall(body)) body->transform().SetParent(&transform());
}

void IPPlatform::OnCollisionExit(const engine::Collision& c) {
  // attachPlayer is not checked, so a ball that boarded is released even if the flag was cleared
  // meanwhile.
  if (engine::GameObject* body = kit::BodyObject(c)) body->transform().SetParent(nullptr);
}
