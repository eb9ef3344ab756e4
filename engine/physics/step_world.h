// The Bullet world the engine steps. It works out the velocity of kinematic bodies the way
// Bullet does at every step (from the move since the step before), but keeps the turn rate of
// a body whose orientation stays: a body that only slides, or does not move, skips the
// rotation arithmetic and gets the same velocities bit for bit. Bodies carried by a moving
// parent are damped and moved by their own velocity only. Only the physics sources include
// this header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::physics {

class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // What a kinematic body keeps between steps: the turn rate worked out for an orientation
  // that stayed over a step of the given length.
  struct KinematicSpin {
    btMatrix3x3 basis;
    btVector3 spin;
    btScalar step = 0;
    bool known = false;
  };

  // A body whose velocity includes that of a parent carrying it, with that part. The parent's
  // move has carried the body's pose before the step, so the damping and the integration of
  // the step leave that part out; the solver sees all of it. Filled before each step.
  struct Carried {
    btRigidBody* body;
    btVector3 linear, angular;
  };
  std::vector<Carried> carried;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void predictUnconstraintMotion(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  // Adds `sign` x their carried part to the velocities of the carried bodies.
  void ShiftCarried(btScalar sign);
};

}  // namespace engine::physics
