/*
 * Both zones work from trigger callbacks and pass the collider through the same tests: kit
 * unlocked, zone enabled, a rigid body attached, and the body is the kit ball. The force zone then
 * works out its push afresh on each callback, first a direction and then a strength that depends
 * on the ball's z. The velocity zone acts once per entry instead. Neither keeps state between
 * calls, so a changed field takes effect at the next callback.
 */
#include "puzzlekit/force_zones.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "puzzlekit/kit.h"

using engine::Vector3;

REGISTER_COMPONENT(IPForceTrigger);
REGISTER_COMPONENT(IPVelocityTrigger);

void IPForceTrigger::Reflect(engine::Reflector& r) {
  r.f("forceType", forceType);
  r.f("forceDirection", forceDirection);
  r.f("force", force);
  r.f("forceFalloff", forceFalloff);
}

Vector3 IPForceTrigger::Direction() const {
  const engine::Transform& pad = transform();
  // Up is left out of the camera case, so an upward push follows the pad's own up axis even with
  // RelativeToTarget.
  if (forceType == ForceType::RelativeToTarget && forceDirection != ForceDirection::Up) {
    engine::Camera* cam = engine::Camera::main();
    // With no main camera the direction is zero, and so is the push; the pad's axes are not used
    // instead.
    if (!cam) return Vector3::Zero();
    const engine::Transform& view = cam->transform();
    return (forceDirection == ForceDirection::Forward ? view.forward() : view.right()).Normalized();
  }
  switch (forceDirection) {
    case ForceDirection::Forward: return pad.forward().Normalized();
    case ForceDirection::Up: return pad.up().Normalized();
    case ForceDirection::Right: return pad.right().Normalized();
  }
  return Vector3::Zero();
}

Vector3 IPForceTrigger::PushAt(float z) const {
  auto* zone = GetComponent<engine::Collider>();
  engine::Bounds box = zone ? zone->bounds() : engine::Bounds();
  // A zone without depth along z pushes with full force (t = 0).
  float depth = box.size().z;
  // Falloff runs along the box's z whatever way the push points. With min z 2, depth 4 and the
  // ball at z 5, t is 0.75; a force of 10 with falloff 0.5 then gives 10 - 3.75 = 6.25.
  float t = depth > 0 ? engine::math::Clamp((z - box.min().z) / depth, 0.0f, 1.0f) : 0.0f;
  return Direction() * (force - forceFalloff * force * t);
}

void IPForceTrigger::OnTriggerStay(engine::Collider* other) {
  if (kit::Locked("IPForceTrigger") || !enabled()) return;
  engine::Rigidbody* body = other->attachedRigidbody();
  if (!body || !kit::IsKitBall(other)) return;
  body->AddForce(PushAt(other->bounds().center.z));
}

void IPVelocityTrigger::Reflect(engine::Reflector& r) {
  r.f("forceType", forceType);
  r.f("velocityFactor", velocityFactor);
}

void IPVelocityTrigger::OnTriggerEnter(engine::Collider* other) {
  if (kit::Locked("IPVelocityTrigger") || !enabled()) return;
  engine::Rigidbody* body = other->attachedRigidbody();
  if (!body || !kit::IsKitBall(other)) return;
  Vector3 v = body->velocity();
  if (forceType == ForceType::RelativeToTarget) {
    body->SetVelocity(v * velocityFactor);
  } else {
    // The product is taken component by component: with forward (0, 0, 1) and factor 2, a velocity
    // of (3, 1, 4) becomes (0, 0, 8).
    Vector3 d = transform().forward().Normalized();
    body->SetVelocity({d.x * velocityFactor * v.x, d.y * velocityFactor * v.y,
                       d.z * velocityFactor * v.z});
  }
}
