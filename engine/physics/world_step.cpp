// The fixed step: sync, the body settings read at every step, one Bullet step, the poses of
// dynamic bodies written back, then the contact reports.
#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine::physics {

void World::FixedStep(float dt) {
  // Also turns away NaN.
  if (!(dt > 0)) return;
  // Damping is computed for one step length, so a new length means new settings for the bodies in
  // the world.
  if (dt != stepLength_) {
    stepLength_ = dt;
    for (auto& o : objects_)
      if (o->isBody && o->inWorld) ApplyBodySettings(o.get());
  }
  PreStep(dt);
  // Emptied just before the step, so earlier touches do not carry over.
  triggerTouches_.clear();
  dyn_->stepSimulation(dt, 0, dt);  // exactly one step of dt
  aabbsStale_ = true;
  WriteBack();
  GatherContacts();
  Deliver();
}

void World::PreStep(float dt) {
  Sync();
  // Physics::gravity can be assigned freely, so it is compared at each step.
  bool gravityChanged = !(Physics::gravity == gravity_);
  if (gravityChanged) {
    gravity_ = Physics::gravity;
    dyn_->setGravity(ToBt(gravity_));
  }
  anySleeping_ = false;
  dyn_->carried.clear();
  for (PhysObject* o : bodies_) {
    if (!o->inWorld) continue;
    btRigidBody* b = o->body();
    // Bullet's world setter passes over sleeping bodies, so the value is set here for those too.
    if (gravityChanged && o->rb->useGravity()) b->setGravity(ToBt(gravity_));
    if (o->motion == Motion::Dynamic) {
      RideParent(o, dt);
      btVector3 w = b->getAngularVelocity();
      float cap = std::max(o->rb->maxAngularVelocity(), 0.0f);
      // Scales the length and keeps the axis: 10 about y with a cap of 7 becomes 7 about y. This
      // follows RideParent, so the parent's turn counts.
      if (w.length2() > cap * cap) b->setAngularVelocity(w * (cap / w.length()));
      o->preVelocity = FromBt(b->getLinearVelocity());
      o->preAngular = FromBt(b->getAngularVelocity());
      if (!b->isActive()) anySleeping_ = true;
    }
    if (o->vehicle) {
      for (size_t i = 0; i < o->wheels.size(); ++i) {
        WheelCollider* w = o->wheels[i];
        int k = static_cast<int>(i);
        float r = std::max(w->radius(), kMinDimension);
        o->vehicle->setSteeringValue(w->steerAngle() * kDeg2Rad, k);
        // Torque over radius is the force at the ground: 300 at radius 0.5 gives 600.
        o->vehicle->applyEngineForce(w->motorTorque() / r, k);
        // Bullet takes the brake as an impulse per step, hence dt: 100 at radius 0.5 and dt 0.02
        // gives 4.
        o->vehicle->setBrake(std::max(w->brakeTorque(), 0.0f) / r * dt, k);
      }
    }
  }
}

void World::WriteBack() {
  for (PhysObject* o : bodies_) {
    if (o->motion != Motion::Dynamic || !o->inWorld) continue;
    btRigidBody* b = o->body();
    btVector3 w = b->getAngularVelocity();
    float cap = std::max(o->rb->maxAngularVelocity(), 0.0f);
    // Capped again, since the step may have added spin.
    if (w.length2() > cap * cap) b->setAngularVelocity(w * (cap / w.length()));
    // A sleeping body has not moved, so its transform is not written.
    if (!b->isActive()) continue;
    const btTransform& t = b->getWorldTransform();
    o->tf->SetPosition(FromBt(t.getOrigin()));
    o->tf->SetRotation(FromBt(t.getRotation()));
    // Taken after both writes, so that it matches the pose just written and not the one before.
    o->stamp = StampOf(o);
  }
}

}  // namespace engine::physics
