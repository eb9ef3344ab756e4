#include "engine/physics/step_world.h"

#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

bool SameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (a[r][c] != b[r][c]) return false;
  return true;
}

}  // namespace

void StepWorld::saveKinematicState(btScalar timeStep) {
  if (timeStep == btScalar(0)) return;
  // Every kinematic body in the world is a non-static one; each is worked out on its own, so
  // the order does not matter.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (!b->isKinematicObject() || b->getActivationState() == ISLAND_SLEEPING) continue;
    PhysObject* o = Owner(b);
    const btTransform& from = b->getInterpolationWorldTransform();
    const btTransform& to = b->getWorldTransform();
    bool still = o && !b->getMotionState() && SameBasis(from.getBasis(), to.getBasis());
    KinematicSpin* k = o ? &o->kinematicSpin : nullptr;
    if (still && k->known && k->step == timeStep && SameBasis(k->basis, to.getBasis())) {
      // As btTransformUtil::calculateVelocity: the move over the step, and the turn rate of
      // this orientation kept from before.
      btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
      b->setLinearVelocity(linear);
      b->setAngularVelocity(k->spin);
      b->setInterpolationLinearVelocity(linear);
      b->setInterpolationAngularVelocity(k->spin);
      b->setInterpolationWorldTransform(to);
      continue;
    }
    b->saveKinematicState(timeStep);
    if (still) {
      k->basis = to.getBasis();
      k->spin = b->getAngularVelocity();
      k->step = timeStep;
      k->known = true;
    }
  }
}

void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
  ShiftCarried(-1);
  btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
  ShiftCarried(1);
}

void StepWorld::integrateTransforms(btScalar timeStep) {
  ShiftCarried(-1);
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
  ShiftCarried(1);
}

void StepWorld::ShiftCarried(btScalar sign) {
  for (const Carried& c : carried) {
    c.body->setLinearVelocity(c.body->getLinearVelocity() + c.linear * sign);
    c.body->setAngularVelocity(c.body->getAngularVelocity() + c.angular * sign);
  }
}

}  // namespace engine::physics
