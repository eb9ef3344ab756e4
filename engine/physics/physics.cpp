/*
 * Forwards ray casts, sphere overlaps and layer settings to the single physics world, first
 * reducing the trigger option to a yes or no.
 */
#include "engine/physics/physics.h"

#include "engine/physics/internal.h"

namespace engine {

namespace {
bool HitsTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return physics::World::Get().Raycast(origin, direction, maxDistance, layerMask,
                                       HitsTriggers(triggers), nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  // A reused hit is emptied first, so a collider from an earlier query can't linger after a miss.
  hit = RaycastHit{};
  return physics::World::Get().Raycast(origin, direction, maxDistance, layerMask,
                                       HitsTriggers(triggers), &hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  return physics::World::Get().OverlapSphere(position, radius, layerMask, HitsTriggers(triggers));
}

void Physics::SyncTransforms() { physics::World::Get().Sync(); }

void Physics::SetLayersMeet(int a, int b, bool meet) {
  // Also keeps the shifts below within 32 bits.
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  // The toggles below rely on this: XOR sets the wanted value only when the bit differs from it.
  if (LayersMeet(a, b) == meet) return;
  // Layers 3 and 5 flip bit 5 of row 3, then bit 3 of row 5.
  physics::gLayerMeets[a] ^= 1u << b;
  // For a layer with itself both are one bit, and a second flip would undo the first.
  if (a != b) physics::gLayerMeets[b] ^= 1u << a;
  physics::World::Get().LayersChanged();
}

bool Physics::LayersMeet(int a, int b) { return physics::LayersMeet(a, b); }

}  // namespace engine
