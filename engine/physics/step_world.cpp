#include "engine/physics/step_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

bool SameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (a[r][c] != b[r][c]) return false;
  return true;
}

// The broadphase's list of proxies updated in one stage (doubly linked through `links`).
void Unlink(btDbvtProxy* p, btDbvtProxy*& list) {
  if (p->links[0])
    p->links[0]->links[1] = p->links[1];
  else
    list = p->links[1];
  if (p->links[1]) p->links[1]->links[0] = p->links[0];
}
void Prepend(btDbvtProxy* p, btDbvtProxy*& list) {
  p->links[0] = nullptr;
  p->links[1] = list;
  if (list) list->links[0] = p;
  list = p;
}

// Bullet's island passes over the objects other than the static colliders that sleep: their
// marks (no island, no solver body) stay from the last full pass, run whenever objects joined
// or left the world.
class StepIslands final : public btSimulationIslandManager {
 public:
  explicit StepIslands(StepWorld* world) : world_(world) {}

  void updateActivationState(btCollisionWorld* w, btDispatcher* dispatcher) override {
    const auto& objects = world_->Wakeable();
    full_ = world_->TakeWakeableRemade() || full_;
    if (full_) {
      btSimulationIslandManager::updateActivationState(w, dispatcher);
      return;
    }
    int index = 0;
    for (int i = 0; i < objects.size(); ++i) {
      btCollisionObject* o = objects[i];
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, w);
  }

  void storeIslandActivationState(btCollisionWorld* w) override {
    if (full_) {
      btSimulationIslandManager::storeIslandActivationState(w);
      full_ = false;
      return;
    }
    const auto& objects = world_->Wakeable();
    int index = 0;
    for (int i = 0; i < objects.size(); ++i) {
      btCollisionObject* o = objects[i];
      if (!o->isStaticOrKinematicObject()) {
        o->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }

 private:
  StepWorld* world_;
  bool full_ = true;
};

}  // namespace

StepWorld::StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                     btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The world frees its island manager as it made it: aligned memory, virtual destructor.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = new (btAlignedAlloc(sizeof(StepIslands), 16)) StepIslands(this);
}

const btAlignedObjectArray<btCollisionObject*>& StepWorld::Wakeable() {
  if (wakeableStale_) {
    // Objects move in the world's list when others leave it: the list is made again.
    wakeableStale_ = false;
    wakeableRemade_ = true;
    wakeable_.resize(0);
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!(o->isStaticObject() && o->getActivationState() == ISLAND_SLEEPING))
        wakeable_.push_back(o);
    }
  }
  return wakeable_;
}

btAlignedObjectArray<btRigidBody*>& StepWorld::Moving() {
  if (movingStale_) {
    movingStale_ = false;
    moving_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (!m_nonStaticRigidBodies[i]->isStaticOrKinematicObject())
        moving_.push_back(m_nonStaticRigidBodies[i]);
  }
  return moving_;
}

void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
  ShiftCarried(-1);
  auto& bodies = Moving();
  for (int i = 0; i < bodies.size(); ++i) {
    btRigidBody* b = bodies[i];
    b->applyDamping(timeStep);
    b->predictIntegratedTransform(timeStep, b->getInterpolationWorldTransform());
  }
  ShiftCarried(1);
}

void StepWorld::integrateTransforms(btScalar timeStep) {
  ShiftCarried(-1);
  if (m_applySpeculativeContactRestitution) {
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
  } else {
    // Kinematic bodies keep the hit fraction of 1 that Bullet would set them again.
    auto& bodies = Moving();
    if (bodies.size() > 0) integrateTransformsInternal(&bodies[0], bodies.size(), timeStep);
  }
  ShiftCarried(1);
}

void StepWorld::ShiftCarried(btScalar sign) {
  for (const Carried& c : carried) {
    c.body->setLinearVelocity(c.body->getLinearVelocity() + c.linear * sign);
    c.body->setAngularVelocity(c.body->getAngularVelocity() + c.angular * sign);
  }
}

void StepWorld::createPredictiveContacts(btScalar timeStep) {
  releasePredictiveContacts();
  auto& bodies = Moving();
  if (bodies.size() > 0) createPredictiveContactsInternal(&bodies[0], bodies.size(), timeStep);
}

void StepWorld::updateActivationState(btScalar timeStep) {
  // Kinematic bodies never sleep (they are made so): Bullet's pass leaves them as they are.
  auto& bodies = Moving();
  for (int i = 0; i < bodies.size(); ++i) {
    btRigidBody* b = bodies[i];
    b->updateDeactivation(timeStep);
    if (b->wantsSleeping()) {
      if (b->getActivationState() == ACTIVE_TAG) b->setActivationState(WANTS_DEACTIVATION);
      if (b->getActivationState() == ISLAND_SLEEPING) {
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
      }
    } else if (b->getActivationState() != DISABLE_DEACTIVATION) {
      b->setActivationState(ACTIVE_TAG);
    }
  }
}

void StepWorld::applyGravity() {
  auto& bodies = Moving();
  for (int i = 0; i < bodies.size(); ++i)
    if (bodies[i]->isActive()) bodies[i]->applyGravity();
}

void StepWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
  wakeableStale_ = true;
}

void StepWorld::removeCollisionObject(btCollisionObject* o) {
  btDiscreteDynamicsWorld::removeCollisionObject(o);  // bodies through removeRigidBody
  wakeableStale_ = true;
}

void StepWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  const auto& objects = Wakeable();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isActive()) continue;
    PhysObject* po = Owner(o);
    if (po && po->boundsCurrent && KeepBounds(o)) continue;
    updateSingleAabb(o);
    // A dynamic body's bounds reach over its motion of the step: they are always worked out.
    if (po) po->boundsCurrent = !(po->isBody && po->motion == Motion::Dynamic);
  }
}

bool StepWorld::KeepBounds(btCollisionObject* o) {
  // What btDbvtBroadphase::setAabb does with the bounds the proxy already has, while its tree
  // leaf (larger by the margin) holds them: the count of updates, and the proxy moved to the
  // list of the current stage, so that it stays among the moving proxies.
  auto* bp = static_cast<btDbvtBroadphase*>(getBroadphase());
  auto* p = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
  if (!p || p->stage == btDbvtBroadphase::STAGECOUNT ||
      !p->leaf->volume.Contain(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax)))
    return false;
  ++bp->m_updates_call;
  Unlink(p, bp->m_stageRoots[p->stage]);
  p->stage = bp->m_stageCurrent;
  Prepend(p, bp->m_stageRoots[p->stage]);
  return true;
}

void StepWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  movingStale_ = true;
  if (PhysObject* o = Owner(body)) KinematicMoved(body, o->kinematicSpin);
}

void StepWorld::removeRigidBody(btRigidBody* body) {
  if (PhysObject* o = Owner(body); o && o->kinematicSpin.due) {
    o->kinematicSpin.due = false;
    due_.remove(body);
  }
  btDiscreteDynamicsWorld::removeRigidBody(body);
  wakeableStale_ = true;
  movingStale_ = true;
}

void StepWorld::saveKinematicState(btScalar timeStep) {
  if (timeStep == btScalar(0)) return;
  if (timeStep != dueStep_) {
    // The turn rate of standing depends on the step length: every kinematic body again.
    dueStep_ = timeStep;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (PhysObject* o = Owner(b)) KinematicMoved(b, o->kinematicSpin);
    }
  }
  // Each body is worked out on its own, so the order does not matter; a body whose move over
  // this step was none leaves the list (the next steps would give the same velocities).
  int kept = 0;
  for (int i = 0; i < due_.size(); ++i) {
    btRigidBody* b = due_[i];
    KinematicSpin& k = Owner(b)->kinematicSpin;
    if (!b->isKinematicObject()) {
      k.due = false;
      continue;
    }
    if (b->getActivationState() == ISLAND_SLEEPING) {
      due_[kept++] = b;
      continue;
    }
    const btTransform& from = b->getInterpolationWorldTransform();
    const btTransform& to = b->getWorldTransform();
    bool still = !b->getMotionState() && SameBasis(from.getBasis(), to.getBasis());
    bool stands = still && from.getOrigin() == to.getOrigin();
    if (still && k.known && k.step == timeStep && SameBasis(k.basis, to.getBasis())) {
      // As btTransformUtil::calculateVelocity: the move over the step, and the turn rate of
      // this orientation kept from before.
      btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
      b->setLinearVelocity(linear);
      b->setAngularVelocity(k.spin);
      b->setInterpolationLinearVelocity(linear);
      b->setInterpolationAngularVelocity(k.spin);
      b->setInterpolationWorldTransform(to);
    } else {
      b->saveKinematicState(timeStep);
      if (still) {
        k.basis = to.getBasis();
        k.spin = b->getAngularVelocity();
        k.step = timeStep;
        k.known = true;
      }
    }
    if (stands) {
      k.due = false;
    } else {
      due_[kept++] = b;
    }
  }
  due_.resize(kept);
}

}  // namespace engine::physics
