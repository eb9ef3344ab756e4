// Dynamic bodies riding a moving parent. The hierarchy carries such a body's pose when the
// parent moves or turns, and the sync pushes that pose into the world. Before the step the
// parent's move since the last step becomes a velocity, the parent's linear velocity plus its
// angular velocity x the body's offset, added to the body's own: contacts with the parent then
// see the body at rest on it, and the body stays free to roll. The step's damping and
// integration see the body's own velocity only (StepWorld), since the pose was carried already.
// When the parent stops, the body keeps its own velocity; when it is no longer a child, it
// keeps all the velocity it had.
#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine::physics {

void World::NoteParent(PhysObject* o) {
  PhysObject::Ride& r = o->ride;
  const Transform* p = o->tf->parent();
  if (p != r.parent) {
    // What an earlier parent gave stays in the body's velocity as its own.
    r = {};
    r.parent = p;
    if (!p) return;
    r.parentStamp = ChainStamp(p);
    r.pose = r.stepPose = PoseOf(*p);
    return;
  }
  if (!p) return;
  uint64_t stamp = ChainStamp(p);
  if (stamp == r.parentStamp) return;
  r.parentStamp = stamp;
  r.pose = PoseOf(*p);
  if (!o->inWorld) r.stepPose = r.pose;  // moves while out of the world give no velocity
}

void World::RideParent(PhysObject* o, float dt) {
  PhysObject::Ride& r = o->ride;
  bool moved = r.parent && !(r.pose == r.stepPose);
  if (!moved && r.linear.isZero() && r.angular.isZero()) return;
  btRigidBody* b = o->body();
  btVector3 v = b->getLinearVelocity() - r.linear;
  btVector3 w = b->getAngularVelocity() - r.angular;
  r.linear.setZero();
  r.angular.setZero();
  if (moved) {
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(r.stepPose, r.pose, dt, linear, angular);
    if (!(r.pose.getBasis() == r.stepPose.getBasis())) {
      // The body's own motion turns with the parent.
      btMatrix3x3 turn = r.pose.getBasis() * r.stepPose.getBasis().transpose();
      v = turn * v;
      w = turn * w;
    }
    r.linear = linear + angular.cross(b->getCenterOfMassPosition() - r.pose.getOrigin());
    r.angular = angular;
    r.stepPose = r.pose;
    b->activate(true);
    dyn_->carried.push_back({b, r.linear, r.angular});
  }
  b->setLinearVelocity(v + r.linear);
  b->setAngularVelocity(w + r.angular);
}

}  // namespace engine::physics
