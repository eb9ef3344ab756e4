// The world's structure: rigid bodies and colliders become world objects (a body with the
// shapes of its solid colliders, or a free-standing collider), are rebuilt when their shape,
// settings or wheels change and are released when they go.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

// Wheel rays see solid shapes other than the vehicle's own.
struct WheelRaycaster : btVehicleRaycaster {
  // The body's own PhysObject is kept so that castRay can leave the vehicle's parts out of its
  // hits.
  WheelRaycaster(btDynamicsWorld* w, PhysObject* self) : world(w), self(self) {}
  // Returns the nearest hit object, or null when nothing was hit, in which case result is left as
  // it was. The fraction runs from 0 at from to 1 at to.
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& f, const btVector3& t, PhysObject* s)
          : ClosestRayResultCallback(f, t), self(s) {}
      // The last test drops separate objects that ride with the same body; without it a wheel
      // could find its own vehicle as ground.
      bool needsCollision(btBroadphaseProxy* p) const override {
        PhysObject* po = Owner(static_cast<btCollisionObject*>(p->m_clientObject));
        if (!po || po == self || po->isTrigger || (po->rb && po->rb == self->rb)) return false;
        return ClosestRayResultCallback::needsCollision(p);
      }
      PhysObject* self;
    } cb(from, to, self);
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }
  btDynamicsWorld* world;
  PhysObject* self;
};

// Bullet's velocity damping per second that scales a velocity by (1 - step x drag) per step.
float DampingFor(float drag, float step) {
  // Written as negated comparisons so that NaN also gives no damping.
  if (!(drag > 0) || !(step > 0)) return 0;
  // A drag of 1 / step or more gives 0, hence damping 1: the velocity is gone after one step
  // instead of changing sign.
  float perStep = std::max(0.0f, 1.0f - step * drag);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

}  // namespace

// ---------------------------------------------------------------- structure

void World::MarkCollider(Collider* c) {
  if (!c->phys().dirty) {
    c->phys().dirty = true;
    dirtyColliders_.push_back(c);
  }
  dirty_ = true;
}

void World::MarkBody(Rigidbody* rb) {
  if (!rb->phys().dirty) {
    rb->phys().dirty = true;
    dirtyBodies_.push_back(rb);
  }
  dirty_ = true;
}

// For a collider that is going away. It leaves the queue first, so that no later ApplyStructure
// touches the pointer, and its state is cleared last because Detach still reads its home.
void World::Forget(Collider* c) {
  if (c->phys().dirty) {
    dirtyColliders_.erase(std::remove(dirtyColliders_.begin(), dirtyColliders_.end(), c),
                          dirtyColliders_.end());
  }
  Detach(c);
  c->phys() = {};
}

// ReleaseBody needs the body pointer in phys(), so that state is cleared only afterwards.
void World::Forget(Rigidbody* rb) {
  if (rb->phys().dirty) {
    dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), rb),
                       dirtyBodies_.end());
  }
  ReleaseBody(rb);
  rb->phys() = {};
}

// Brings the structure up to date on demand. The inStructure_ test stops a call made during
// ApplyStructure from entering it again while its lists are half processed.
void World::Flush() {
  if (dirty_ && !inStructure_) ApplyStructure();
}

// Applies pending changes first, so a body marked just before is already built. Null means that
// there is no body or that it is out of the world.
btRigidBody* World::LiveBody(Rigidbody* rb) {
  Flush();
  PhysObject* o = rb->phys().body;
  return o && o->inWorld ? o->body() : nullptr;
}

// Gives the vehicle and the wheel's number in it. The position in o->wheels serves as Bullet's
// wheel number, because RebuildVehicle adds the wheels in that order. On null, wheelIndex is not
// written.
btRaycastVehicle* World::VehicleOf(const WheelCollider* w, int* wheelIndex) {
  Flush();
  PhysObject* o = const_cast<WheelCollider*>(w)->phys().home;
  if (!o || !o->vehicle) return nullptr;
  auto it = std::find(o->wheels.begin(), o->wheels.end(), w);
  if (it == o->wheels.end()) return nullptr;
  *wheelIndex = static_cast<int>(it - o->wheels.begin());
  return o->vehicle.get();
}

// objects_ owns the object; index records its slot so that RemoveObject finds it without a search.
// The pointer stays valid when the vector grows or reorders, as only the unique_ptr moves.
PhysObject* World::NewObject() {
  objects_.push_back(std::make_unique<PhysObject>());
  PhysObject* o = objects_.back().get();
  o->index = objects_.size() - 1;
  return o;
}

// Cuts the links from Bullet, colliders, wheels and body to the object, then destroys it. The
// pointer is dead on return.
void World::RemoveObject(PhysObject* o) {
  RemoveFromWorld(o);
  Unfollow(o);
  for (Collider* c : o->parts) {
    c->phys().home = nullptr;
    c->phys().part = -1;
  }
  for (WheelCollider* w : o->wheels) {
    w->phys().home = nullptr;
    w->phys().part = -1;
  }
  if (o->isBody && o->rb) o->rb->phys().body = nullptr;
  if (o->isBody) bodies_.erase(std::find(bodies_.begin(), bodies_.end(), o));
  // The last object takes the freed slot. Removing index 2 of 5 moves the object at 4 to slot 2
  // and sets its index to 2; so the order of objects_ is not stable.
  size_t i = o->index;
  if (i + 1 != objects_.size()) {
    std::swap(objects_[i], objects_.back());
    objects_[i]->index = i;
  }
  objects_.pop_back();
}

// Does nothing for an object already in the world, so callers need not check.
void World::AddToWorld(PhysObject* o) {
  if (o->inWorld || !o->obj) return;
  if (o->isBody) {
    // Explicit masks put bodies and free-standing colliders in the same group. Bullet's own choice
    // would sort static and kinematic objects apart, whereas here PairFilter decides which pairs
    // form.
    dyn_->addRigidBody(o->body(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (o->vehicle) dyn_->addAction(o->vehicle.get());
  } else {
    dyn_->addCollisionObject(o->obj.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
  }
  o->inWorld = true;
  o->boundsCurrent = false;
}

void World::RemoveFromWorld(PhysObject* o) {
  if (!o->inWorld) return;
  if (o->isBody) {
    // Bullet holds a plain pointer to the vehicle and would go on updating its wheels for a body
    // that has left the world.
    if (o->vehicle) dyn_->removeAction(o->vehicle.get());
    dyn_->removeRigidBody(o->body());
  } else {
    dyn_->removeCollisionObject(o->obj.get());
  }
  o->inWorld = false;
}

// Works through the marked bodies, then the marked colliders, then the shapes and vehicles they
// affected. Bodies come first because Attach looks for a parent body that already exists. Steps
// may mark more work, so passes repeat until one leaves dirty_ false.
void World::ApplyStructure() {
  inStructure_ = true;
  // Order of work decides the order of objects in Bullet, which affects the solver's results;
  // sorting by id makes it independent of the order of marking.
  auto byId = [](const Object* a, const Object* b) { return a->InstanceId() < b->InstanceId(); };
  while (dirty_) {
    dirty_ = false;
    // The list is moved out so that marks made during the loop go into a fresh one instead of
    // changing the one being walked.
    auto bodies = std::move(dirtyBodies_);
    dirtyBodies_.clear();
    std::sort(bodies.begin(), bodies.end(), byId);
    for (Rigidbody* rb : bodies) {
      auto& st = rb->phys();
      // Cleared before the work, so that a new mark made by it is queued again.
      st.dirty = false;
      if (!st.wanted) {
        ReleaseBody(rb);
      } else if (!st.body) {
        CreateBody(rb);
      } else if (st.modeDirty) {
        PhysObject* o = st.body;
        // Compared with the mode last applied, so switching to kinematic and back between two
        // flushes needs no re-entry.
        Motion want = rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic;
        if (want != o->motion) {
          // A new mode meets other objects: re-entering the world drops the old pairs.
          RemoveFromWorld(o);
          // Sets o->motion and the collision flags, which must be right before the object enters
          // the world and pairs are filtered.
          ApplyBodySettings(o);
          btRigidBody* b = o->body();
          // Both transforms are set because Bullet derives a kinematic body's velocity from the
          // difference between them; an old interpolation pose would show up as a sudden speed.
          b->setCenterOfMassTransform(PoseOf(*o->tf));
          b->setInterpolationWorldTransform(PoseOf(*o->tf));
          b->setLinearVelocity(btVector3(0, 0, 0));
          b->setAngularVelocity(btVector3(0, 0, 0));
          o->stamp = StampOf(o);
          o->ride = {};  // a parent's velocity is no longer part of it
          AddToWorld(o);
          // The body's triggers are objects of their own that copy its mode. They re-enter too,
          // since PairAllowed reads motion when pairs form.
          for (auto& other : objects_) {
            if (other->isBody || other->rb != rb) continue;
            RemoveFromWorld(other.get());
            other->motion = want;
            AddToWorld(other.get());
          }
        } else {
          ApplyBodySettings(o);
        }
      }
      st.modeDirty = false;
    }
    auto colliders = std::move(dirtyColliders_);
    dirtyColliders_.clear();
    std::sort(colliders.begin(), colliders.end(), byId);
    for (Collider* c : colliders) {
      c->phys().dirty = false;
      // A change of any kind is handled as removal and fresh attachment, so a collider can turn
      // from solid to trigger or move to another body by the same path.
      Detach(c);
      if (c->phys().wanted) Attach(c);
    }
    // The flags gather the work: a body that received ten colliders above gets its shape built
    // once. A new body enters the world here, and its vehicle is built after its shape.
    for (size_t i = 0; i < objects_.size(); ++i) {
      PhysObject* o = objects_[i].get();
      if (o->shapeDirty) RebuildShape(o);
      if (o->wheelsDirty) RebuildVehicle(o);
    }
  }
  inStructure_ = false;
}

// Sets up the object and a Bullet body with an empty compound and mass 0. RebuildShape later in
// the same pass gives it the real shape and mass and adds it to the world.
void World::CreateBody(Rigidbody* rb) {
  PhysObject* o = NewObject();
  o->isBody = true;
  bodies_.push_back(o);
  o->rb = rb;
  o->tf = &rb->transform();
  o->motion = rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic;
  o->layer = rb->gameObject().layer();
  o->shape = std::make_unique<btCompoundShape>();
  o->compound = true;
  btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, o->shape.get());
  o->obj = std::make_unique<btRigidBody>(ci);
  o->obj->setUserPointer(o);
  btRigidBody* b = o->body();
  b->setCenterOfMassTransform(PoseOf(*o->tf));
  // Below Bullet's defaults of 0.8 and 1.0, so a slowly moving body stays awake longer.
  b->setSleepingThresholds(0.1f, 0.1f);
  // The stored velocities are those kept by ReleaseBody, so a body that is released and created
  // again goes on at its old speed.
  if (!rb->isKinematic()) {
    b->setLinearVelocity(ToBt(rb->velocity_));
    b->setAngularVelocity(ToBt(rb->angularVelocity_));
  }
  o->stamp = StampOf(o);
  o->scale = o->tf->lossyScale();
  o->parentAtSync = o->tf->parent();
  NoteParent(o);
  Follow(o);
  rb->phys().body = o;
  o->shapeDirty = true;  // mass, settings and world entry follow with the shape
  // Colliders below now ride with this body.
  for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>(true)) MarkCollider(c);
  // Free-standing objects below this transform must be attached again to get their new body. A
  // collider already marked by the loop above is not queued twice.
  for (auto& other : objects_) {
    if (!other->isBody && other->rb == nullptr && !other->parts.empty() &&
        other->parts[0]->transform().IsChildOf(o->tf))
      MarkCollider(other->parts[0]);
  }
}

void World::ReleaseBody(Rigidbody* rb) {
  PhysObject* o = rb->phys().body;
  if (!o) return;
  // Out of the world, the values already stored on the component are left alone.
  if (o->inWorld) {
    rb->velocity_ = FromBt(o->body()->getLinearVelocity());
    rb->angularVelocity_ = FromBt(o->body()->getAngularVelocity());
  }
  // Its colliders stand alone or join another body.
  for (Collider* c : o->parts) MarkCollider(c);
  for (WheelCollider* w : o->wheels) MarkCollider(w);
  // Triggers that rode with the body lose the pointer at once, since the component may be about to
  // go, and are queued to look for another body.
  for (auto& other : objects_) {
    if (!other->isBody && other->rb == rb) {
      other->rb = nullptr;
      MarkCollider(other->parts[0]);
    }
  }
  // Last, because it frees o, whose parts and wheels are walked above, and shrinks objects_.
  RemoveObject(o);
}

// Takes a collider off its object without attaching it elsewhere. A body or vehicle is only
// flagged for rebuilding; a free-standing object is destroyed with its one collider.
void World::Detach(Collider* c) {
  PhysObject* o = c->phys().home;
  if (!o) return;
  c->phys().home = nullptr;
  c->phys().part = -1;
  // The shape and wheel flags are looked at only inside ApplyStructure, which Flush skips unless
  // dirty_ is set.
  dirty_ = true;
  if (auto* w = dynamic_cast<WheelCollider*>(c)) {
    o->wheels.erase(std::remove(o->wheels.begin(), o->wheels.end(), w), o->wheels.end());
    o->wheelsDirty = true;
    return;
  }
  if (o->isBody) {
    auto it = std::find(o->parts.begin(), o->parts.end(), c);
    if (it != o->parts.end()) {
      // partStamps runs parallel to parts, so the same position leaves both; it is computed before
      // the erase below makes the iterator invalid.
      o->partStamps.erase(o->partStamps.begin() + (it - o->parts.begin()));
      o->parts.erase(it);
    }
    // Part numbers are also child numbers in the compound, so those after the gap move down by
    // one.
    for (size_t i = 0; i < o->parts.size(); ++i) o->parts[i]->phys().part = static_cast<int>(i);
    o->shapeDirty = true;
  } else {
    o->parts.clear();
    RemoveObject(o);
  }
}

// Expects a collider without a home, as Detach leaves it. It becomes a wheel of a body, a part of
// a body's shape, or an object of its own.
void World::Attach(Collider* c) {
  Rigidbody* rb = nullptr;
  // Climbs to the nearest ancestor with a built body; a Rigidbody whose body does not exist is
  // passed over.
  for (Transform* t = &c->transform(); t && !rb; t = t->parent()) {
    Rigidbody* r = t->gameObject().GetComponent<Rigidbody>();
    if (r && r->phys().body) rb = r;
  }
  if (auto* w = dynamic_cast<WheelCollider*>(c)) {
    if (!rb) {
      Log::Warning(Describe(w) + ": a wheel needs a rigid body on its object or above it");
      return;
    }
    PhysObject* o = rb->phys().body;
    o->wheels.push_back(w);
    o->wheelsDirty = true;
    w->phys().home = o;
    return;
  }
  // Without a shape MakeShape would return null, so no object is made.
  if (c->LocalShape().kind == ColliderShape::Kind::None) return;
  // Only solid colliders join the body's shape. Bullet switches off contact response per object,
  // not per child shape, so a trigger needs its own object.
  if (rb && !c->isTrigger()) {
    PhysObject* o = rb->phys().body;
    o->parts.push_back(c);
    // A placeholder that keeps both lists the same length until RebuildShape fills it in.
    o->partStamps.push_back(0);
    c->phys().home = o;
    c->phys().part = static_cast<int>(o->parts.size() - 1);
    o->shapeDirty = true;
    return;
  }
  PhysObject* o = NewObject();
  o->isTrigger = c->isTrigger();
  o->rb = rb;
  // A trigger on a moving body counts as moving, which lets PairAllowed pair it with static
  // objects.
  o->motion = rb ? rb->phys().body->motion : Motion::Static;
  o->tf = &c->transform();
  o->layer = c->gameObject().layer();
  o->parts = {c};
  c->phys().home = o;
  c->phys().part = 0;
  WorldShape ws = ShapeInWorld(*c);
  o->shape = MakeShape(ws);
  o->obj = std::make_unique<btCollisionObject>();
  o->obj->setUserPointer(o);
  o->obj->setCollisionShape(o->shape.get());
  o->obj->setWorldTransform(PoseOf(ws));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (o->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->obj->setCollisionFlags(flags);
  // Triggers riding with a body stay awake; static objects sleep (Bullet skips their bounds).
  o->obj->forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  o->stamp = ChainStamp(o->tf);
  o->scale = o->tf->lossyScale();
  o->parentAtSync = o->tf->parent();
  Follow(o);
  AddToWorld(o);
  if (!rb) WakeAround(o->obj.get());
}

void World::RebuildShape(PhysObject* o) {
  o->shapeDirty = false;
  if (!o->isBody) {
    ReplaceStandaloneShape(o);
    return;
  }
  RemoveFromWorld(o);
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> kids;
  // A single part on the body's own transform and centred on it needs no compound. A centre of (0,
  // 1, 0) would need one, as the child then sits 1 above the body's origin.
  bool direct = o->parts.size() == 1 && &o->parts[0]->transform() == o->tf &&
                o->parts[0]->LocalShape().center == Vector3::Zero();
  if (direct) {
    shape = MakeShape(ShapeInWorld(*o->parts[0]));
    o->partStamps[0] = 0;
  } else {
    // The argument turns on the compound's bounds tree, used here from nine parts up.
    auto comp = std::make_unique<btCompoundShape>(o->parts.size() > 8);
    btTransform inv = PoseOf(*o->tf).inverse();
    for (size_t i = 0; i < o->parts.size(); ++i) {
      WorldShape ws = ShapeInWorld(*o->parts[i]);
      auto child = MakeShape(ws);
      // Child poses are relative to the body: with no rotation, a body at x = 10 and a part at x =
      // 12 give a child at x = 2. The compound does not own its children, so kids keeps them
      // alive.
      comp->addChildShape(inv * PoseOf(ws), child.get());
      kids.push_back(std::move(child));
      o->partStamps[i] = ChainStamp(&o->parts[i]->transform(), o->tf);
    }
    shape = std::move(comp);
  }
  o->compound = !direct;
  // The body is switched to the new shape before the assignments below free the old one and its
  // children.
  o->body()->setCollisionShape(shape.get());
  o->shape = std::move(shape);
  o->childShapes = std::move(kids);
  o->scale = o->tf->lossyScale();
  Follow(o);  // the parts may have changed
  // Inertia is computed from shape, childShapes and compound, so this follows their assignment.
  ApplyBodySettings(o);
  AddToWorld(o);
}

// Swaps the shape while the object stays in the world. The old shape lives until the end, when
// neither the object nor cached pairs use it.
void World::ReplaceStandaloneShape(PhysObject* o) {
  if (o->parts.empty()) return;
  WorldShape ws = ShapeInWorld(*o->parts[0]);
  auto shape = MakeShape(ws);
  o->obj->setCollisionShape(shape.get());
  o->obj->setWorldTransform(PoseOf(ws));
  o->boundsCurrent = false;
  if (o->inWorld && o->obj->getBroadphaseHandle()) {
    // Cached contact algorithms refer to the old shape.
    dyn_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
        o->obj->getBroadphaseHandle(), dispatcher_.get());
    // Needed by hand: with forced updates off, Bullet does not refresh the bounds of a sleeping
    // static object.
    dyn_->updateSingleAabb(o->obj.get());
  }
  o->shape = std::move(shape);
  o->scale = o->tf->lossyScale();
}

// Copies the component's settings to the Bullet body. It may run again at any time and depends on
// the current shape, the wheels and stepLength_, so a change to one of these calls for another
// run.
void World::ApplyBodySettings(PhysObject* o) {
  Rigidbody* rb = o->rb;
  btRigidBody* b = o->body();
  bool kinematic = rb->isKinematic();
  o->motion = kinematic ? Motion::Kinematic : Motion::Dynamic;
  int flags = b->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) {
    b->setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    // The lower bound keeps a dynamic body from having mass 0, which Bullet takes as immovable.
    float m = std::max(rb->mass(), 1e-7f);
    btVector3 inertia(m / 6, m / 6, m / 6);  // unit cube when there is no shape
    if (!o->compound) {
      o->shape->calculateLocalInertia(m, inertia);
    } else if (o->childShapes.size() == 1) {
      // Bullet takes a compound's inertia from its bounding box. For a lone sphere of mass 1 and
      // radius 0.5 that would be about 0.167 instead of 0.1, so the child is asked directly.
      o->childShapes[0]->calculateLocalInertia(m, inertia);
    } else if (!o->childShapes.empty()) {
      o->shape->calculateLocalInertia(m, inertia);
    }
    b->setMassProps(m, inertia);
  }
  // setMassProps marks a massless body static; a kinematic body is not.
  b->setCollisionFlags(flags);
  dyn_->BodiesChanged();
  // Recomputes the world-space inertia from the mass properties set above.
  b->updateInertiaTensor();
  if (kinematic || !o->wheels.empty()) {
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else if (b->getActivationState() == DISABLE_DEACTIVATION) {
    // Forced, because Bullet's plain setter refuses to leave DISABLE_DEACTIVATION.
    b->forceActivationState(ACTIVE_TAG);
  }
  b->setDamping(DampingFor(rb->drag(), stepLength_), DampingFor(rb->angularDrag(), stepLength_));
  auto c = rb->constraints();
  using RC = RigidbodyConstraints;
  b->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1,
                               HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                               HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
  b->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
  int bodyFlags = b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  // Without this flag Bullet would give the body the world's gravity when it is added or when that
  // gravity changes.
  if (!rb->useGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  b->setFlags(bodyFlags);
  // Bullet stores gravity as a force, using the mass, so this comes after setMassProps.
  b->setGravity(rb->useGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));
  if (!o->parts.empty()) {
    b->setFriction(o->parts[0]->material().dynamicFriction);
    b->setRestitution(o->parts[0]->material().bounciness);
  }
}

// Drops the old vehicle and builds a new one from the current wheels; with no wheels left the body
// simply has none.
void World::RebuildVehicle(PhysObject* o) {
  o->wheelsDirty = false;
  if (o->vehicle) {
    // The world lets go of the vehicle first; the raycaster goes after the vehicle that points to
    // it.
    if (o->inWorld) dyn_->removeAction(o->vehicle.get());
    o->vehicle.reset();
    o->raycaster.reset();
  }
  if (!o->isBody) return;
  // Whether the body may sleep depends on having wheels, so this also runs when the last one has
  // gone.
  ApplyBodySettings(o);
  if (o->wheels.empty()) return;
  std::sort(o->wheels.begin(), o->wheels.end(),
            [](const Object* a, const Object* b) { return a->InstanceId() < b->InstanceId(); });
  o->raycaster = std::make_unique<WheelRaycaster>(dyn_.get(), o);
  btRaycastVehicle::btVehicleTuning tuning;
  o->vehicle = std::make_unique<btRaycastVehicle>(tuning, o->body(), o->raycaster.get());
  o->vehicle->setCoordinateSystem(0, 1, 2);
  float mass = std::max(o->rb->mass(), 1e-3f);
  Vector3 bodyPos = o->tf->position();
  Quaternion inv = Quaternion::Inverse(o->tf->rotation());
  for (WheelCollider* w : o->wheels) {
    // Offset in the body's frame without its scale: an unrotated body at (0, 1, 0) and a wheel at
    // (1, 0.5, 2) give (1, -0.5, 2). A positive z makes it a front wheel below.
    Vector3 local = inv * (w->transform().TransformPoint(w->center()) - bodyPos);
    const JointSpring& s = w->suspensionSpring();
    float travel = std::max(w->suspensionDistance(), 0.0f);
    // Bullet's suspension values are per unit of chassis mass.
    tuning.m_suspensionStiffness = s.spring / mass;
    tuning.m_suspensionDamping = s.damper / mass;
    tuning.m_suspensionCompression = s.damper / mass;
    tuning.m_maxSuspensionTravelCm = travel * 100;
    // High enough that the spring and damper, not this limit, set the force.
    tuning.m_maxSuspensionForce = 1e9f;
    o->vehicle->addWheel(ToBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0), travel,
                         std::max(w->radius(), kMinDimension), tuning, local.z > 0);
    w->phys().home = o;
  }
  // For a body still outside the world, AddToWorld adds the vehicle later.
  if (o->inWorld) dyn_->addAction(o->vehicle.get());
}

}  // namespace engine::physics
