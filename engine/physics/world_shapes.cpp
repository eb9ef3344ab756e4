// Geometry of colliders in the world: the scaled shape of a collider, the Bullet shape built
// for it, and which world objects may meet.
#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 AtLeast(Vector3 v, float m) {
  return {std::max(v.x, m), std::max(v.y, m), std::max(v.z, m)};
}

}  // namespace

// Expects sizes already scaled and bounded by ShapeInWorld. The caller owns the result and must
// keep it while a Bullet object uses it.
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& w) {
  using K = ColliderShape::Kind;
  switch (w.kind) {
    case K::Box: {
      auto b = std::make_unique<btBoxShape>(ToBt(w.halfExtents));
      float least = std::min({w.halfExtents.x, w.halfExtents.y, w.halfExtents.z});
      // Bullet's usual margin of 0.04 would fill a thin box. A least half extent of 0.05 gives
      // 0.01; from 0.2 up it stays 0.04.
      b->setMargin(std::min(0.04f, 0.2f * least));
      return b;
    }
    case K::Sphere:
      return std::make_unique<btSphereShape>(w.radius);
    case K::Capsule:
      // Bullet's capsule height is the distance between the cap centres, without the caps.
      if (w.axis == 0) return std::make_unique<btCapsuleShapeX>(w.radius, 2 * w.halfHeight);
      if (w.axis == 2) return std::make_unique<btCapsuleShapeZ>(w.radius, 2 * w.halfHeight);
      return std::make_unique<btCapsuleShape>(w.radius, 2 * w.halfHeight);
    case K::Cylinder: {
      std::unique_ptr<btCylinderShape> c;
      if (w.axis == 0)
        c = std::make_unique<btCylinderShapeX>(ToBt(w.halfExtents));
      else if (w.axis == 2)
        c = std::make_unique<btCylinderShapeZ>(ToBt(w.halfExtents));
      else
        c = std::make_unique<btCylinderShape>(ToBt(w.halfExtents));
      float least = std::min({w.halfExtents.x, w.halfExtents.y, w.halfExtents.z});
      c->setMargin(std::min(0.04f, 0.2f * least));
      return c;
    }
    case K::None:
      break;
  }
  return nullptr;
}

// Finds the collider behind a Bullet child index, which matches because RebuildShape adds children
// in part order. Without a compound, or with an index out of range, the first part answers.
Collider* PhysObject::Part(int childIndex) const {
  if (parts.empty()) return nullptr;
  if (compound && childIndex >= 0 && childIndex < static_cast<int>(parts.size()))
    return parts[static_cast<size_t>(childIndex)];
  return parts[0];
}

uint32_t gLayerMeets[32] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                            ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                            ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};

bool PairAllowed(const PhysObject& a, const PhysObject& b) {
  // The null test matters: two free-standing colliders both have no body and must not count as
  // one.
  if (a.rb && a.rb == b.rb) return false;
  if (!LayersMeet(a.layer, b.layer)) return false;
  // A trigger pair needs one side that is not static, a solid pair one that is dynamic. So
  // kinematic against static is allowed with a trigger but not between solids.
  if (a.isTrigger || b.isTrigger) return a.motion != Motion::Static || b.motion != Motion::Static;
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

WorldShape ShapeInWorld(const Collider& c) {
  using K = ColliderShape::Kind;
  ColliderShape s = c.LocalShape();
  const Transform& t = c.transform();
  // Mirroring gives negative scales, and sizes must stay positive.
  Vector3 a = Abs(t.lossyScale());
  WorldShape w;
  w.kind = s.kind;
  w.rotation = t.rotation();
  w.position = t.TransformPoint(s.center);
  w.axis = std::clamp(s.axis, 0, 2);
  switch (s.kind) {
    case K::Box:
      w.halfExtents = AtLeast(Vector3::Scale(Abs(s.halfExtents), a), kMinDimension);
      break;
    case K::Sphere:
      // A sphere cannot stretch, so the largest scale counts: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      w.radius = std::max(std::fabs(s.radius) * std::max({a.x, a.y, a.z}), kMinDimension);
      break;
    case K::Capsule: {
      float across = std::max(a[(w.axis + 1) % 3], a[(w.axis + 2) % 3]);
      w.radius = std::max(std::fabs(s.radius) * across, kMinDimension);
      // The collider's height includes the caps. Height 2 and radius 0.5 leave 0.5; height 0.8
      // would give -0.1, so it becomes 0, a sphere.
      w.halfHeight = std::max(std::fabs(s.height) * a[w.axis] * 0.5f - w.radius, 0.0f);
      break;
    }
    case K::Cylinder:
      w.halfExtents = AtLeast(Vector3::Scale(Abs(s.halfExtents), a), kMinDimension);
      break;
    case K::None:
      break;
  }
  return w;
}

}  // namespace engine::physics
