// The Bullet world the engine steps. It works out the velocity of kinematic bodies the way
// Bullet does at every step (from the move since the step before), but only for the bodies that
// moved since their velocity was last worked out standing still: a body that stands keeps the
// velocities of standing, which a new pass would give again bit for bit. It also keeps the turn
// rate of a body whose orientation stays: a body that only slides skips the rotation arithmetic
// and gets the same velocities bit for bit. The bounds of a kinematic body or a trigger riding
// with a body that did not move are not worked out again: the broadphase is told they stay, as
// Bullet's own update of the same bounds would tell it. Bullet's passes over bodies that do
// nothing to kinematic ones (damping, integration, gravity, sleeping) look only at the dynamic
// bodies, and its island passes leave out the static colliders that sleep, whose island marks
// stay as the last full pass set them. Bodies carried by a moving parent are damped and moved
// by their own velocity only. The engine uses no motion states. Only the physics sources
// include this header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

namespace engine::physics {

class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
            btConstraintSolver* solver, btCollisionConfiguration* config);

  // What a kinematic body keeps between steps: the turn rate worked out for an orientation
  // that stayed over a step of the given length, and whether its velocity is due at the next
  // step.
  struct KinematicSpin {
    btMatrix3x3 basis;
    btVector3 spin;
    btScalar step = 0;
    bool known = false;
    bool due = false;  // in the list of bodies whose velocity the next step works out
  };

  // A body whose velocity includes that of a parent carrying it, with that part. The parent's
  // move has carried the body's pose before the step, so the damping and the integration of
  // the step leave that part out; the solver sees all of it. Filled before each step.
  struct Carried {
    btRigidBody* body;
    btVector3 linear, angular;
  };
  std::vector<Carried> carried;

  // A kinematic body's pose was set (moved, teleported, or it entered the world): its velocity
  // is worked out at the next steps until it stands. `k` is the body's own.
  void KinematicMoved(btRigidBody* b, KinematicSpin& k) {
    if (k.due || !b->isKinematicObject()) return;
    k.due = true;
    due_.push_back(b);
  }

  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void addCollisionObject(btCollisionObject* o, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* o) override;
  // Bullet's pass over the awake objects in world order, which keeps the bounds of objects
  // whose bounds are current. Static colliders that sleep are not looked at: nothing wakes
  // them (they are made asleep, and Bullet wakes only bodies).
  void updateAabbs() override;
  // A body changed between kinematic and dynamic.
  void BodiesChanged() { movingStale_ = true; }

  // The world's objects other than static colliders that sleep, in world order.
  const btAlignedObjectArray<btCollisionObject*>& Wakeable();
  // Whether that list was made again (objects joined or left) since the last call.
  bool TakeWakeableRemade() { return std::exchange(wakeableRemade_, false); }

  void synchronizeMotionStates() override {}
  void applyGravity() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void predictUnconstraintMotion(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void updateActivationState(btScalar timeStep) override;

 private:
  // Adds `sign` x their carried part to the velocities of the carried bodies.
  void ShiftCarried(btScalar sign);
  // The broadphase's bookkeeping of an update that leaves a proxy's bounds as they are;
  // false (nothing done) when the proxy is not in the state such an update assumes.
  bool KeepBounds(btCollisionObject* o);

  btAlignedObjectArray<btRigidBody*> due_;
  // The dynamic bodies among the non-static ones, in their order.
  btAlignedObjectArray<btRigidBody*>& Moving();

  btAlignedObjectArray<btCollisionObject*> wakeable_;  // in world order: all but sleeping statics
  bool wakeableStale_ = true;
  bool wakeableRemade_ = true;
  btAlignedObjectArray<btRigidBody*> moving_;
  bool movingStale_ = true;
  btScalar dueStep_ = 0;  // the step length the standing bodies' velocities were worked out for
};

}  // namespace engine::physics
