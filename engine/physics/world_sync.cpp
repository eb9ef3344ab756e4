// Transform sync: poses and scales changed on the engine's side are pushed into the world
// before each step and each query; a teleport moves a body without giving it a velocity.
#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine::physics {

void World::Sync() {
  Flush();
  for (size_t i = 0; i < objects_.size(); ++i) SyncObject(objects_[i].get());
  Flush();
}

void World::SyncObject(PhysObject* o) {
  if (o->isBody && o->compound) {
    for (size_t i = 0; i < o->parts.size(); ++i) {
      Collider* p = o->parts[i];
      if (&p->transform() == o->tf) continue;
      if (ChainStamp(&p->transform(), o->tf) == o->partStamps[i]) continue;
      if (p->transform().IsChildOf(o->tf)) {
        RebuildShape(o);
      } else {
        MarkCollider(p);  // moved out from under its body
      }
      break;
    }
  }
  uint64_t stamp = StampOf(o);
  if (stamp == o->stamp) return;
  o->stamp = stamp;
  if (!o->isBody && o->tf->parent() != o->parentAtSync) {
    o->parentAtSync = o->tf->parent();
    MarkCollider(o->parts[0]);  // it may have come under a body
  }
  if (!(o->tf->lossyScale() == o->scale)) RebuildShape(o);
  if (!o->isBody) {
    if (o->parts.empty()) return;
    o->obj->setWorldTransform(PoseOf(ShapeInWorld(*o->parts[0])));
    if (o->rb) {
      aabbsStale_ = true;  // awake: the step refreshes its bounds
    } else if (o->inWorld) {
      dyn_->updateSingleAabb(o->obj.get());
      if (anySleeping_) WakeAround(o->obj.get());
    }
    return;
  }
  btRigidBody* b = o->body();
  if (o->motion == Motion::Kinematic) {
    // Bullet derives the body's velocity from this move at the next step.
    b->setWorldTransform(PoseOf(*o->tf));
  } else {
    b->setCenterOfMassTransform(PoseOf(*o->tf));
    b->activate(true);
  }
  aabbsStale_ = true;  // the step refreshes the bounds of bodies; queries do it themselves
}

void World::WakeAround(btCollisionObject* obj) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
      auto* co = static_cast<btCollisionObject*>(p->m_clientObject);
      if (btRigidBody* rb = btRigidBody::upcast(co);
          rb && !rb->isStaticOrKinematicObject() && !rb->isActive())
        rb->activate(true);
      return true;
    }
  } waker;
  btVector3 lo, hi;
  obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
  broadphase_->aabbTest(lo, hi, waker);
}

void World::Teleport(Rigidbody* rb, const Vector3* p, const Quaternion* q) {
  if (p) rb->transform().SetPosition(*p);
  if (q) rb->transform().SetRotation(*q);
  btRigidBody* b = LiveBody(rb);
  if (!b) return;
  PhysObject* o = rb->phys().body;
  btTransform pose = PoseOf(*o->tf);
  b->setCenterOfMassTransform(pose);
  b->setInterpolationWorldTransform(pose);  // no velocity from this move, kinematic or not
  b->activate(true);
  dyn_->updateSingleAabb(b);
  o->stamp = StampOf(o);
}

}  // namespace engine::physics
