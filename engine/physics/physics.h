// Queries and settings of the 3D physics world: gravity, ray casts and sphere overlaps with
// layer masks. Components: rigidbody.h, collider.h, wheel_collider.h.
#pragma once

#include <cmath>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
  GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
};

class Physics {
 public:
  // Read at every step; reset to (0, -9.81, 0) with the runtime.
  static inline Vector3 gravity{0, -9.81f, 0};
  // What UseGlobal means for queries (default true).
  static inline bool queriesHitTriggers = true;

  // Layer masks: bit n selects objects on layer n.
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;

  // First hit along the ray within maxDistance. Colliders that contain the origin are not hit.
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITY,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = INFINITY, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere, in a stable order.
  static std::vector<Collider*> OverlapSphere(
      Vector3 position, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Pushes transform changes into the physics world now (queries and steps do it themselves).
  static void SyncTransforms();

  // Whether colliders on the two layers (0 to 31) meet: touch each other and report contacts
  // and trigger entries. Every layer meets every layer until set otherwise; reset with the
  // runtime. A collider takes the layer of the object it is on when it joins the world, the
  // solid colliders of a rigid body the layer of the body's object; a change of the table
  // applies to every collider from the next step or query. Layers outside 0 to 31 meet every
  // layer.
  static void SetLayersMeet(int layerA, int layerB, bool meet);
  static bool LayersMeet(int layerA, int layerB);
};

}  // namespace engine
