/*
 * Holds the data of colliders and describes their geometry to the physics world. Enabling,
 * disabling and the setters do not edit the simulation themselves: they store the new state and
 * mark the collider with World, which queues it for an update. Each concrete class gives its
 * unscaled shape through LocalShape, while bounds and ContainsPoint work on the placed shape from
 * physics::ShapeInWorld.
 */
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine {

using physics::World;
using physics::WorldShape;
using K = ColliderShape::Kind;

void PhysicMaterial::Reflect(Reflector& r) {
  r.f("dynamicFriction", dynamicFriction);
  r.f("staticFriction", staticFriction);
  r.f("bounciness", bounciness);
  r.f("frictionCombine", frictionCombine);
  r.f("bounceCombine", bounceCombine);
}

const ContactPoint& Collision::GetContact(int index) const {
  // With two contacts only 0 and 1 are valid. Exit reports carry no contacts, so there every index
  // raises.
  if (index < 0 || index >= contactCount())
    throw ScriptError("contact index " + std::to_string(index) + " is out of range (" +
                      std::to_string(contactCount()) + " contacts)");
  return contacts[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
  // The world may point at this collider from a built shape or from its update queue, so either
  // one calls for Forget.
  if (phys_.home || phys_.dirty) World::Get().Forget(this);
}

void Collider::OnEnable() {
  phys_.wanted = true;
  World::Get().MarkCollider(this);
}

void Collider::OnDisable() {
  phys_.wanted = false;
  World::Get().MarkCollider(this);
}

void Collider::ShapeChanged() {
  // A disabled collider that has no shape in the world needs no update; OnEnable marks it later.
  if (phys_.wanted || phys_.home) World::Get().MarkCollider(this);
}

void Collider::SetIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
  material_ = m;  // read by every contact; a body's own values follow with its next rebuild
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // Neither built nor queued means there is no body, and a flush is spared.
  if (!phys_.home && !phys_.dirty) return nullptr;
  // A queued change may still alter `home`, so it is applied before `home` is read.
  World::Get().Flush();
  return phys_.home ? phys_.home->rb : nullptr;
}

Bounds Collider::bounds() const {
  if (!isActiveAndEnabled()) return {};
  WorldShape w = physics::ShapeInWorld(*this);
  Vector3 ext;
  switch (w.kind) {
    case K::Box:
    case K::Cylinder: {
      Vector3 ax[3] = {w.rotation * Vector3::Right(), w.rotation * Vector3::Up(),
                       w.rotation * Vector3::Forward()};
      // Each world axis sums how far the three turned local axes reach along it. Half extents (1,
      // 2, 3) turned 90 degrees about z give (2, 1, 3). A cylinder is measured by its enclosing
      // box, so a tilted one may get more than the tightest bounds.
      for (int i = 0; i < 3; ++i)
        ext[i] = std::fabs(ax[0][i]) * w.halfExtents.x + std::fabs(ax[1][i]) * w.halfExtents.y +
                 std::fabs(ax[2][i]) * w.halfExtents.z;
      break;
    }
    case K::Sphere:
      ext = {w.radius, w.radius, w.radius};
      break;
    case K::Capsule: {
      Vector3 axis;
      // Only the middle segment is turned; the caps add the radius equally on every axis. Upright,
      // with halfHeight 0.5 and radius 0.5, this gives (0.5, 1, 0.5).
      axis[w.axis] = w.halfHeight;
      Vector3 e = w.rotation * axis;
      ext = {std::fabs(e.x) + w.radius, std::fabs(e.y) + w.radius, std::fabs(e.z) + w.radius};
      break;
    }
    case K::None:
      break;
  }
  return Bounds(w.position, ext * 2.0f);
}

bool Collider::ContainsPoint(Vector3 p) const {
  WorldShape w = physics::ShapeInWorld(*this);
  // Brings the point into the shape's unrotated frame, so the tests below can compare along plain
  // axes. Points on the surface count as inside, and a disabled collider is tested too.
  Vector3 q = Quaternion::Inverse(w.rotation) * (p - w.position);
  switch (w.kind) {
    case K::Box:
      return std::fabs(q.x) <= w.halfExtents.x && std::fabs(q.y) <= w.halfExtents.y &&
             std::fabs(q.z) <= w.halfExtents.z;
    case K::Sphere:
      return q.SqrMagnitude() <= w.radius * w.radius;
    case K::Capsule: {
      // Subtracts the nearest point of the middle segment, leaving the offset from it. With
      // halfHeight 0.5, 0.8 along the axis becomes 0.3 and -0.2 becomes 0.
      q[w.axis] -= math::Clamp(q[w.axis], -w.halfHeight, w.halfHeight);
      return q.SqrMagnitude() <= w.radius * w.radius;
    }
    case K::Cylinder: {
      // The remainder picks the two axes across the cylinder: axis 1 gives b = 2 and c = 0. The
      // radius is taken from b alone, so both cross extents are treated as equal.
      int a = w.axis, b = (a + 1) % 3, c = (a + 2) % 3;
      float r = w.halfExtents[b];
      return std::fabs(q[a]) <= w.halfExtents[a] && q[b] * q[b] + q[c] * q[c] <= r * r;
    }
    case K::None:
      break;
  }
  return false;
}

void Collider::Reflect(Reflector& r) {
  r.f("isTrigger", isTrigger_);
  r.f("material", material_);
}

// ---------------------------------------------------------------- shapes

void CenteredCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.f("center", center_);
}

ColliderShape CenteredCollider::CenteredShape(ColliderShape::Kind kind) const {
  ColliderShape s;
  s.kind = kind;
  s.center = center_;
  return s;
}

void RoundCollider::Reflect(Reflector& r) {
  CenteredCollider::Reflect(r);
  r.f("radius", radius_);
}

ColliderShape RoundCollider::RoundShape(ColliderShape::Kind kind) const {
  ColliderShape s = CenteredShape(kind);
  s.radius = radius_;
  return s;
}

ColliderShape BoxCollider::LocalShape() const {
  ColliderShape s = CenteredShape(K::Box);
  s.halfExtents = size_ * 0.5f;
  return s;
}

void BoxCollider::Reflect(Reflector& r) {
  CenteredCollider::Reflect(r);
  r.f("size", size_);
}

ColliderShape SphereCollider::LocalShape() const { return RoundShape(K::Sphere); }

ColliderShape CapsuleCollider::LocalShape() const {
  ColliderShape s = RoundShape(K::Capsule);
  s.height = height_;
  s.axis = direction_;
  return s;
}

void CapsuleCollider::Reflect(Reflector& r) {
  RoundCollider::Reflect(r);
  r.f("height", height_);
  r.f("direction", direction_);
}

ColliderShape MeshCollider::LocalShape() const {
  ColliderShape s;
  // The unit cube is set up first because it serves both "Cube" and names not matched below.
  s.kind = K::Box;
  s.halfExtents = {0.5f, 0.5f, 0.5f};
  if (mesh_ == "Cube") return s;
  if (mesh_ == "Sphere") {
    s.kind = K::Sphere;
    s.radius = 0.5f;
  } else if (mesh_ == "Capsule") {
    s.kind = K::Capsule;
    s.radius = 0.5f;
    s.height = 2;
  } else if (mesh_ == "Cylinder") {
    s.kind = K::Cylinder;
    s.halfExtents = {0.5f, 1, 0.5f};
  } else if (mesh_ == "Plane") {
    s.halfExtents = {5, 0.1f, 5};
    // The slab is 0.2 thick and lowered by half of that, so its top lies at y = 0, level with the
    // flat mesh.
    s.center = {0, -0.1f, 0};
  } else if (mesh_ == "Quad") {
    s.halfExtents = {0.5f, 0.5f, 0.1f};
    // Fills z from 0 to 0.2, behind the face at z = 0.
    s.center = {0, 0, 0.1f};
  } else if (!warned_) {
    // Repeated calls warn once per name, as SetMesh clears the flag; it is mutable because this
    // method is const.
    warned_ = true;
    Log::Warning(Describe(this) + ": mesh \"" + mesh_ +
                 "\" is not a primitive mesh; a unit cube stands in for it");
  }
  return s;
}

void MeshCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.f("mesh", mesh_);
  r.f("convex", convex_);
}

REGISTER_COMPONENT(BoxCollider);
REGISTER_COMPONENT(SphereCollider);
REGISTER_COMPONENT(CapsuleCollider);
REGISTER_COMPONENT(MeshCollider);

}  // namespace engine
