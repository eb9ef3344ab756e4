// Colliders: the solid or trigger shapes of an object in the 3D physics world, their surface
// material, and the contact report (`Collision`) that the engine hands to OnCollision* callbacks.
// A collider on an object with a `Rigidbody` (or below one) moves with that body; a collider
// without one is static (scripts and tweens may still move it).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/math.h"

namespace engine {

class Rigidbody;
namespace physics {
struct PhysObject;
}

// How two surfaces' values are combined; when the two differ, the later member wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

// Surface friction and bounciness of a collider.
struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;  // 0: no bounce, 1: no energy lost
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
  void Reflect(Reflector& r);
};

// A collider's geometry in its own space, before the transform's scale.
struct ColliderShape {
  enum class Kind { None, Box, Sphere, Capsule, Cylinder };
  Kind kind = Kind::None;
  Vector3 center;
  Vector3 halfExtents;  // box and cylinder
  float radius = 0;     // sphere, capsule
  float height = 0;     // capsule: full height including the caps
  int axis = 1;         // capsule and cylinder: 0 x, 1 y, 2 z
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& m);
  // The body this collider moves with (on its object or the nearest ancestor), or nullptr.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider; empty (all zero) while it is disabled or inactive.
  Bounds bounds() const;
  // True when the world point lies inside the collider's shape.
  bool ContainsPoint(Vector3 worldPoint) const;

  // The geometry the physics world builds from.
  virtual ColliderShape LocalShape() const = 0;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

  // Bookkeeping of the physics world.
  struct PhysState {
    physics::PhysObject* home = nullptr;  // the world object holding this collider's shape
    int part = -1;                        // child index inside `home`
    bool dirty = false;                   // queued for a structure update
    bool wanted = false;                  // enabled and active
  };
  PhysState& phys() { return phys_; }

 protected:
  // Setters of shape fields call this so the world rebuilds the shape.
  void ShapeChanged();
  // Stores a shape field and has the world rebuild the shape.
  template <class T>
  void SetShapeField(T& field, const T& value) {
    field = value;
    ShapeChanged();
  }

 private:
  bool isTrigger_ = false;
  PhysicMaterial material_;
  PhysState phys_;
};

// A collider whose shape sits at `center` in its object's space.
class CenteredCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c) { SetShapeField(center_, c); }
  void Reflect(Reflector& r) override;

 protected:
  // A shape of the given kind placed at the center.
  ColliderShape CenteredShape(ColliderShape::Kind kind) const;

 private:
  Vector3 center_;
};

// A centered collider with a radius: spheres, capsules and wheels.
class RoundCollider : public CenteredCollider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r) { SetShapeField(radius_, r); }
  void Reflect(Reflector& r) override;

 protected:
  // A centered shape of the given kind with this radius.
  ColliderShape RoundShape(ColliderShape::Kind kind) const;

 private:
  float radius_ = 0.5f;
};

class BoxCollider : public CenteredCollider {
 public:
  Vector3 size() const { return size_; }
  void SetSize(Vector3 s) { SetShapeField(size_, s); }
  ColliderShape LocalShape() const override;
  void Reflect(Reflector& r) override;

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider : public RoundCollider {
 public:
  ColliderShape LocalShape() const override;
};

class CapsuleCollider : public RoundCollider {
 public:
  float height() const { return height_; }
  void SetHeight(float h) { SetShapeField(height_, h); }
  int direction() const { return direction_; }  // 0 x, 1 y, 2 z
  void SetDirection(int d) { SetShapeField(direction_, d); }
  ColliderShape LocalShape() const override;
  void Reflect(Reflector& r) override;

 private:
  float height_ = 2.0f;
  int direction_ = 1;
};

// A collider shaped like one of the engine's primitive meshes: "Cube", "Sphere", "Capsule",
// "Cylinder", "Plane" (10 x 10 in x and z, facing up) or "Quad" (1 x 1 in x and y, facing -z).
// Flat meshes get a thin slab behind their face. Level floors use it or several box colliders.
class MeshCollider : public Collider {
 public:
  const std::string& mesh() const { return mesh_; }
  void SetMesh(const std::string& name) {
    mesh_ = name;
    warned_ = false;
    ShapeChanged();
  }
  bool convex() const { return convex_; }
  void SetConvex(bool on) { convex_ = on; }
  ColliderShape LocalShape() const override;
  void Reflect(Reflector& r) override;

 private:
  std::string mesh_ = "Cube";
  bool convex_ = false;
  mutable bool warned_ = false;
};

// One point of a contact, seen from the object that receives the report.
struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // points from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0;  // negative while the shapes overlap
};

// A contact report, seen from the object that receives it.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  std::vector<ContactPoint> contacts;  // empty in exit reports
  Vector3
      relativeVelocity;  // the other's velocity minus this one's at the contact, before the step
  Vector3 impulse;       // total impulse the step applied to this object at the contacts

  int contactCount() const { return static_cast<int>(contacts.size()); }
  // Raises ScriptError when out of range.
  const ContactPoint& GetContact(int index) const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PhysicMaterialCombine, "Average", "Minimum", "Multiply", "Maximum")
