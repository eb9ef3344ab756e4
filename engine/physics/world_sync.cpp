// Transform sync: poses and scales changed on the engine's side are pushed into the world
// before each step and each query; a teleport moves a body without giving it a velocity. Only
// objects below a transform that changed are looked at: each world object follows the
// transforms it depends on, and a followed transform reports its first change after a sync.
#include <algorithm>

#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

// The transforms an object depends on, in a fixed order: its own up to the root, then those
// from each compound part up to the body.
void ChainOf(const PhysObject* o, std::vector<Transform*>& out) {
  out.clear();
  for (Transform* t = o->tf; t; t = t->parent()) out.push_back(t);
  if (!o->isBody || !o->compound) return;
  for (Collider* p : o->parts) {
    for (Transform* t = &p->transform(); t && t != o->tf; t = t->parent())
      if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  }
}

// Whether the object follows its chain as it stands, looked at without building the chain:
// its own transform up to the root (false for a compound body with parts on transforms of
// their own, whose chain is built and compared).
bool SameChain(const PhysObject* o) {
  if (o->isBody && o->compound)
    for (Collider* p : o->parts)
      if (&p->transform() != o->tf) return false;
  size_t k = 0;
  for (Transform* t = o->tf; t; t = t->parent(), ++k)
    if (k == o->follows.size() || o->follows[k] != t) return false;
  return k == o->follows.size();
}

}  // namespace

void World::Sync() {
  Flush();
  if (layersChanged_) {
    // Pairs formed under the old table: every object leaves the broadphase and joins it
    // again, meeting only what it meets now.
    layersChanged_ = false;
    for (auto& o : objects_)
      if (o->inWorld) {
        dyn_->refreshBroadphaseProxy(o->obj.get());
        o->boundsCurrent = false;
      }
  }
  CollectChanged();
  if (!toSync_.empty()) {
    // Bodies, and triggers riding with them, whose pose alone changed take it in any order;
    // the rest (a shape rebuilt, a collider finding its home again, static bounds that the
    // broadphase sorts at once) in world order, as a full pass over the objects would meet
    // them.
    size_t kept = 0;
    for (size_t i = 0; i < toSync_.size(); ++i) {
      PhysObject* o = toSync_[i];
      o->syncQueued = false;
      if (SyncObject(o, true)) continue;
      o->syncQueued = true;
      toSync_[kept++] = o;
    }
    toSync_.resize(kept);
    std::sort(toSync_.begin(), toSync_.end(),
              [](const PhysObject* a, const PhysObject* b) { return a->index < b->index; });
    for (PhysObject* o : toSync_) {
      o->syncQueued = false;
      SyncObject(o, false);
    }
    toSync_.clear();
  }
  Flush();
}

void World::CollectChanged() {
  Transform::TakeChanged(changed_);
  for (Transform* t : changed_) {
    uint32_t tag = t->followTag();
    if (tag == 0) continue;
    for (PhysObject* o : follows_[tag - 1].objects) {
      if (o->syncQueued) continue;
      o->syncQueued = true;
      toSync_.push_back(o);
    }
  }
}

void World::Follow(PhysObject* o) {
  if (SameChain(o)) return;
  ChainOf(o, chainScratch_);
  if (chainScratch_ == o->follows) return;
  Unfollow(o);
  o->follows = chainScratch_;
  for (Transform* t : o->follows) {
    uint32_t tag = t->followTag();
    if (tag == 0) {
      if (freeFollowTags_.empty()) {
        follows_.emplace_back();
        tag = static_cast<uint32_t>(follows_.size());
      } else {
        tag = freeFollowTags_.back();
        freeFollowTags_.pop_back();
      }
      follows_[tag - 1].transform = t;
      t->SetFollowTag(tag);
    }
    follows_[tag - 1].objects.push_back(o);
  }
}

void World::Unfollow(PhysObject* o) {
  for (Transform* t : o->follows) {
    uint32_t tag = t->followTag();
    if (tag == 0) continue;
    auto& list = follows_[tag - 1].objects;
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
    if (list.empty()) ForgetTransform(t);
  }
  o->follows.clear();
  if (o->syncQueued) {
    o->syncQueued = false;
    toSync_.erase(std::remove(toSync_.begin(), toSync_.end(), o), toSync_.end());
  }
}

void World::ForgetTransform(Transform* t) {
  uint32_t tag = t->followTag();
  if (tag == 0) return;
  Followers& f = follows_[tag - 1];
  // Objects below a freed transform lost part of their hierarchy: they are looked at again.
  for (PhysObject* o : f.objects) {
    o->follows.erase(std::remove(o->follows.begin(), o->follows.end(), t), o->follows.end());
    if (!o->syncQueued) {
      o->syncQueued = true;
      toSync_.push_back(o);
    }
  }
  f.objects.clear();
  f.transform = nullptr;
  t->SetFollowTag(0);
  freeFollowTags_.push_back(tag);
}

bool World::SyncObject(PhysObject* o, bool inAnyOrder) {
  if (o->isBody && o->compound) {
    for (size_t i = 0; i < o->parts.size(); ++i) {
      Collider* p = o->parts[i];
      if (&p->transform() == o->tf) continue;
      if (ChainStamp(&p->transform(), o->tf) == o->partStamps[i]) continue;
      if (inAnyOrder) return false;
      if (p->transform().IsChildOf(o->tf)) {
        RebuildShape(o);
      } else {
        MarkCollider(p);  // moved out from under its body
      }
      break;
    }
  }
  uint64_t stamp = StampOf(o);
  if (stamp == o->stamp) return true;
  bool rescaled = !(o->tf->lossyScale() == o->scale);
  if (inAnyOrder &&
      (rescaled || (!o->isBody && (!o->rb || o->tf->parent() != o->parentAtSync))))
    return false;
  o->stamp = stamp;
  if (!SameChain(o)) Follow(o);  // a transform above it may have a new parent
  if (!o->isBody && o->tf->parent() != o->parentAtSync) {
    o->parentAtSync = o->tf->parent();
    MarkCollider(o->parts[0]);  // it may have come under a body
  }
  if (rescaled) RebuildShape(o);
  o->boundsCurrent = false;
  if (!o->isBody) {
    if (o->parts.empty()) return true;
    o->obj->setWorldTransform(PoseOf(ShapeInWorld(*o->parts[0])));
    if (o->rb) {
      aabbsStale_ = true;  // awake: the step refreshes its bounds
    } else if (o->inWorld) {
      dyn_->updateSingleAabb(o->obj.get());
      if (anySleeping_) WakeAround(o->obj.get());
    }
    return true;
  }
  btRigidBody* b = o->body();
  if (o->motion == Motion::Kinematic) {
    // Bullet derives the body's velocity from this move at the next step.
    b->setWorldTransform(PoseOf(*o->tf));
    dyn_->KinematicMoved(b, o->kinematicSpin);
  } else {
    NoteParent(o);
    b->setCenterOfMassTransform(PoseOf(*o->tf));
    b->activate(true);
  }
  aabbsStale_ = true;  // the step refreshes the bounds of bodies; queries do it themselves
  return true;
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
  dyn_->KinematicMoved(b, o->kinematicSpin);
  dyn_->updateSingleAabb(b);
  o->boundsCurrent = false;
  o->stamp = StampOf(o);
}

}  // namespace engine::physics
