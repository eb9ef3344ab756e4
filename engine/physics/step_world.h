// The Bullet world the engine steps. It works out the velocity of kinematic bodies the way
// Bullet does at every step (from the move since the step before), but keeps the turn rate of
// a body whose orientation stays: a body that only slides, or does not move, skips the
// rotation arithmetic and gets the same velocities bit for bit. Only the physics sources
// include this header.
#pragma once

#include <btBulletDynamicsCommon.h>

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

 protected:
  void saveKinematicState(btScalar timeStep) override;
};

}  // namespace engine::physics
