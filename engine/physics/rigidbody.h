// Rigid bodies: mass, velocity and forces of an object driven by the physics world. A dynamic
// body's pose is written back to its transform after each fixed step; setting its own transform
// teleports it. A dynamic body below a parent that moves or turns rides it: it is carried with
// the parent and has the parent's velocity where it is on top of its own, still free to roll;
// once no longer a child it keeps the velocity it had. A kinematic body follows its transform
// and those above it (moved by scripts or tweens) and pushes dynamic bodies with the velocity
// of that motion, so a moving platform carries what rests on it.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

namespace physics {
struct PhysObject;
class World;
}  // namespace physics

// How AddForce and AddTorque act. Force and Acceleration act over the next fixed step (so the
// velocity changes by F / mass x step, or a x step); Impulse and VelocityChange act at once
// (by J / mass, or by the given amount).
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Axes a body may not move along or turn about (bit flags, scene data as a number).
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  // Radians per second.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);

  float mass() const { return mass_; }
  void SetMass(float m);
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  // Switching ends the body's contacts that the new mode does not report (exit at the next step).
  void SetIsKinematic(bool on);
  // Radians per second; the angular speed is clamped to it in every step (default 7).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  // The body's pose in the physics world. Setting it teleports the body (and its transform).
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 worldCenterOfMass() const { return position(); }
  // Moves the body to the pose by the next step; a kinematic body gets the velocity of the move.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  // No effect on kinematic bodies.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // A push away from `center` of `force` x (1 - distance / radius) (none beyond the radius;
  // radius 0 or less: no fall-off). The push direction is taken from a centre lowered by
  // `upwardsModifier`, which lifts bodies.
  void AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

  // Bookkeeping of the physics world.
  struct PhysState {
    physics::PhysObject* body = nullptr;
    bool dirty = false;
    bool wanted = false;     // on an active object
    bool modeDirty = false;  // kinematic switch or mass to apply
  };
  PhysState& phys() { return phys_; }

 private:
  friend class physics::World;
  void Changed();
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float maxAngularVelocity_ = 7.0f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vector3 velocity_;  // kept while the body is not in the world
  Vector3 angularVelocity_;
  PhysState phys_;
};

}  // namespace engine
