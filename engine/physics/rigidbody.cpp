/*
 * Keeps a body's settings in the component and passes its motion on to a Bullet body while the
 * world has one. Setters such as mass, drag and constraints store the value and queue the body,
 * and the world applies it before the next step or query. Velocities and forces act on the live
 * body directly. Getters prefer the live body and fall back to the stored velocity or the
 * transform, while forces without a live body are dropped.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine {

using physics::FromBt;
using physics::ToBt;
using physics::World;

namespace {
// The world inertia tensor times v (zero on axes the body may not turn about).
btVector3 InertiaTimes(const btRigidBody* b, const btVector3& v) {
  const btMatrix3x3& r = b->getWorldTransform().getBasis();
  btVector3 inv = b->getInvInertiaDiagLocal();
  // Bullet keeps inverse inertia, with 0 for an axis that cannot turn: (0.5, 0, 0.25) gives (2, 0,
  // 4).
  btVector3 inertia(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                    inv.z() != 0 ? 1 / inv.z() : 0);
  // The inertia is diagonal only in the body's own axes, so v is turned into them, scaled per axis
  // and turned back.
  return r * ((r.transpose() * v) * inertia);
}
float MassOf(const btRigidBody* b) { return b->getInvMass() > 0 ? 1 / b->getInvMass() : 0; }
// The body's live world body while the world holds or is about to build one, else nullptr.
btRigidBody* LiveBodyIfAny(const Rigidbody* rb) {
  // The world is asked only when it holds the body or has a change queued, so reading a body that
  // was never enabled does not create the world.
  auto* self = const_cast<Rigidbody*>(rb);
  const Rigidbody::PhysState& p = self->phys();
  return p.body || p.dirty ? World::Get().LiveBody(self) : nullptr;
}
}  // namespace

Rigidbody::~Rigidbody() {
  // The world keeps raw pointers to the body in its objects and its queue, and they must go before
  // the memory does.
  if (phys_.body || phys_.dirty) World::Get().Forget(this);
}

void Rigidbody::OnEnable() {
  phys_.wanted = true;
  World::Get().MarkBody(this);
}

void Rigidbody::OnDisable() {
  phys_.wanted = false;
  World::Get().MarkBody(this);
}

void Rigidbody::Changed() {
  phys_.modeDirty = true;
  // A body that is neither built nor wanted is not queued; its new values wait in the fields.
  if (phys_.body || phys_.wanted) World::Get().MarkBody(this);
}

Vector3 Rigidbody::velocity() const {
  btRigidBody* b = LiveBodyIfAny(this);
  return b ? FromBt(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  // Stored even with a live body, and the only effect on a kinematic one.
  velocity_ = v;
  if (btRigidBody* b = LiveBodyIfAny(this); b && !isKinematic_) {
    // The factor is 0 on a blocked axis: with (1, 0, 1), a velocity of (3, 4, 5) becomes (3, 0,
    // 5).
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
    // A sleeping body is not moved by the step, so it has to be woken for the velocity to show.
    b->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  btRigidBody* b = LiveBodyIfAny(this);
  return b ? FromBt(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  angularVelocity_ = w;
  if (btRigidBody* b = LiveBodyIfAny(this); b && !isKinematic_) {
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
  }
}

void Rigidbody::SetMass(float m) {
  mass_ = m;
  Changed();
}
void Rigidbody::SetDrag(float d) {
  drag_ = d;
  Changed();
}
void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = d;
  Changed();
}
void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  Changed();
}
void Rigidbody::SetIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  Changed();
}
void Rigidbody::SetMaxAngularVelocity(float w) { maxAngularVelocity_ = w; }
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  Changed();
}

Vector3 Rigidbody::position() const {
  if (btRigidBody* b = LiveBodyIfAny(this)) return FromBt(b->getCenterOfMassPosition());
  return transform().position();
}

void Rigidbody::SetPosition(Vector3 p) { World::Get().Teleport(this, &p, nullptr); }

Quaternion Rigidbody::rotation() const {
  if (btRigidBody* b = LiveBodyIfAny(this)) return FromBt(b->getWorldTransform().getRotation());
  return transform().rotation();
}

void Rigidbody::SetRotation(Quaternion q) { World::Get().Teleport(this, nullptr, &q); }

// The next sync pushes the moved transform; a kinematic body gets the move's velocity.
void Rigidbody::MovePosition(Vector3 p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(Quaternion q) { transform().SetRotation(q); }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody* b = World::Get().LiveBody(this);
  if (!b) return;
  btVector3 f = ToBt(force);
  // Bullet divides by the mass, so the two modes that ignore mass multiply by it first. With mass
  // 2, step 0.02 and a value of 10, the speed changes by 0.1 for Force, 0.2 for Acceleration, 5
  // for Impulse and 10 for VelocityChange.
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(f * MassOf(b));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b->applyCentralImpulse(f * MassOf(b));
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 at, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody* b = World::Get().LiveBody(this);
  if (!b) return;
  btVector3 f = ToBt(force);
  // Bullet wants the lever arm from the centre of mass, not a world point; an offset across the
  // force also turns the body.
  btVector3 rel = ToBt(at) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(f * MassOf(b), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      b->applyImpulse(f * MassOf(b), rel);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody* b = World::Get().LiveBody(this);
  if (!b) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      // Multiplying by the inertia cancels Bullet's own division by it, which leaves the requested
      // angular acceleration.
      b->applyTorque(InertiaTimes(b, t));
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b->applyTorqueImpulse(InertiaTimes(b, t));
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
  AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  Vector3 at = position();
  float distance = Vector3::Distance(at, center);
  float falloff = 1;
  if (radius > 0) {
    if (distance > radius) return;
    // Measured from the real centre, not the lowered one: distance 4 of radius 10 gives 0.6.
    falloff = 1 - distance / radius;
  }
  // With the centre at the origin and a modifier of 2, a body at (3, 2, 0) gets (3, 4, 0), a push
  // along (0.6, 0.8, 0).
  Vector3 away = at - (center - Vector3(0, upwardsModifier, 0));
  float len = away.Magnitude();
  // A body right at the lowered centre has no push direction, and the division below would fail.
  if (len < 1e-6f) return;
  AddForce(away * (force * falloff / len), mode);
}

void Rigidbody::Sleep() {
  btRigidBody* b = World::Get().LiveBody(this);
  if (!b || isKinematic_) return;
  // Cleared before sleeping, so that the body does not resume its old motion on waking.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = World::Get().LiveBody(this)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = LiveBodyIfAny(this);
  // A body without a live counterpart counts as awake.
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Reflect(Reflector& r) {
  r.f("mass", mass_);
  r.f("drag", drag_);
  r.f("angularDrag", angularDrag_);
  r.f("useGravity", useGravity_);
  r.f("isKinematic", isKinematic_);
  r.f("constraints", constraints_);
}

REGISTER_COMPONENT(Rigidbody);

}  // namespace engine
