#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

constexpr float kContactOffset = 0.01f;  // solid shapes this close count as touching
constexpr float kMinDimension = 1e-4f;   // shapes never shrink below this (scale 0)
constexpr float kMaxRayLength = 1e5f;

PhysObject* Owner(const btCollisionObject* o) {
  return o ? static_cast<PhysObject*>(o->getUserPointer()) : nullptr;
}

// Sum of the versions of a transform and its ancestors (up to `stop`): it grows with every
// change of any of their poses or parents.
uint64_t ChainStamp(const Transform* t, const Transform* stop = nullptr) {
  uint64_t s = 0;
  for (; t && t != stop; t = t->parent()) s += t->version();
  return s;
}

// What tells a world object that its transform moved: for a dynamic body only its own transform
// (the body is carried by contacts, not by the hierarchy above it; the write-back keeps its
// local pose in step with a moving parent), for everything else the whole chain.
uint64_t StampOf(const PhysObject* o) {
  return o->isBody && o->motion == Motion::Dynamic ? o->tf->version() : ChainStamp(o->tf);
}

btTransform PoseOf(const Transform& t) {
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}
btTransform PoseOf(const WorldShape& w) { return btTransform(ToBt(w.rotation), ToBt(w.position)); }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 AtLeast(Vector3 v, float m) {
  return {std::max(v.x, m), std::max(v.y, m), std::max(v.z, m)};
}

std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& w) {
  using K = ColliderShape::Kind;
  switch (w.kind) {
    case K::Box: {
      auto b = std::make_unique<btBoxShape>(ToBt(w.halfExtents));
      float least = std::min({w.halfExtents.x, w.halfExtents.y, w.halfExtents.z});
      b->setMargin(std::min(0.04f, 0.2f * least));
      return b;
    }
    case K::Sphere:
      return std::make_unique<btSphereShape>(w.radius);
    case K::Capsule:
      if (w.axis == 0) return std::make_unique<btCapsuleShapeX>(w.radius, 2 * w.halfHeight);
      if (w.axis == 2) return std::make_unique<btCapsuleShapeZ>(w.radius, 2 * w.halfHeight);
      return std::make_unique<btCapsuleShape>(w.radius, 2 * w.halfHeight);
    case K::Cylinder: {
      std::unique_ptr<btCylinderShape> c;
      if (w.axis == 0)
        c = std::make_unique<btCylinderShapeX>(ToBt(w.halfExtents));
      else if (w.axis == 2)
        c = std::make_unique<btCylinderShapeZ>(ToBt(w.halfExtents));
      else
        c = std::make_unique<btCylinderShape>(ToBt(w.halfExtents));
      float least = std::min({w.halfExtents.x, w.halfExtents.y, w.halfExtents.z});
      c->setMargin(std::min(0.04f, 0.2f * least));
      return c;
    }
    case K::None:
      break;
  }
  return nullptr;
}

// Surface values of two touching objects, combined by the stronger of their combine modes.
float Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
  switch (std::max(ma, mb)) {
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
    case PhysicMaterialCombine::Average:
      break;
  }
  return (a + b) * 0.5f;
}
const PhysicMaterial& MaterialOf(const btCollisionObject* o) {
  static const PhysicMaterial kDefault;
  PhysObject* po = Owner(o);
  return po && !po->parts.empty() ? po->parts[0]->material() : kDefault;
}
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  const PhysicMaterial& x = MaterialOf(a);
  const PhysicMaterial& y = MaterialOf(b);
  return Combine(x.dynamicFriction, y.dynamicFriction, x.frictionCombine, y.frictionCombine);
}
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  const PhysicMaterial& x = MaterialOf(a);
  const PhysicMaterial& y = MaterialOf(b);
  return Combine(x.bounciness, y.bounciness, x.bounceCombine, y.bounceCombine);
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    PhysObject* a = Owner(static_cast<btCollisionObject*>(p0->m_clientObject));
    PhysObject* b = Owner(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    return PairAllowed(*a, *b);
  }
};

// Wheel rays see solid shapes other than the vehicle's own.
struct WheelRaycaster : btVehicleRaycaster {
  WheelRaycaster(btDynamicsWorld* w, PhysObject* self) : world(w), self(self) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& f, const btVector3& t, PhysObject* s)
          : ClosestRayResultCallback(f, t), self(s) {}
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
  if (!(drag > 0) || !(step > 0)) return 0;
  float perStep = std::max(0.0f, 1.0f - step * drag);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

}  // namespace

// ---------------------------------------------------------------- shapes and pairs

Collider* PhysObject::Part(int childIndex) const {
  if (parts.empty()) return nullptr;
  if (compound && childIndex >= 0 && childIndex < static_cast<int>(parts.size()))
    return parts[static_cast<size_t>(childIndex)];
  return parts[0];
}

bool PairAllowed(const PhysObject& a, const PhysObject& b) {
  if (a.rb && a.rb == b.rb) return false;
  if (a.isTrigger || b.isTrigger) return a.motion != Motion::Static || b.motion != Motion::Static;
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

WorldShape ShapeInWorld(const Collider& c) {
  using K = ColliderShape::Kind;
  ColliderShape s = c.LocalShape();
  const Transform& t = c.transform();
  Vector3 a = Abs(t.lossyScale());
  WorldShape w;
  w.kind = s.kind;
  w.rotation = t.rotation();
  w.position = t.TransformPoint(s.center);
  w.axis = std::clamp(s.axis, 0, 2);
  switch (s.kind) {
    case K::Box:
      w.halfExtents = AtLeast(Vector3::Scale(Abs(s.halfExtents), a), kMinDimension);
      break;
    case K::Sphere:
      w.radius = std::max(std::fabs(s.radius) * std::max({a.x, a.y, a.z}), kMinDimension);
      break;
    case K::Capsule: {
      float across = std::max(a[(w.axis + 1) % 3], a[(w.axis + 2) % 3]);
      w.radius = std::max(std::fabs(s.radius) * across, kMinDimension);
      w.halfHeight = std::max(std::fabs(s.height) * a[w.axis] * 0.5f - w.radius, 0.0f);
      break;
    }
    case K::Cylinder:
      w.halfExtents = AtLeast(Vector3::Scale(Abs(s.halfExtents), a), kMinDimension);
      break;
    case K::None:
      break;
  }
  return w;
}

// ---------------------------------------------------------------- reports

struct World::Pair {
  uint64_t ida = 0, idb = 0;  // instance ids, ida < idb
  bool trigger = false;
  Ref<Collider> a, b;
  std::vector<ContactPoint> contacts;  // seen from `a`
  Vector3 relativeVelocity;            // b's minus a's
  Vector3 impulse;                     // on a

  bool SameKey(const Pair& o) const { return ida == o.ida && idb == o.idb && trigger == o.trigger; }
  bool operator<(const Pair& o) const {
    if (ida != o.ida) return ida < o.ida;
    if (idb != o.idb) return idb < o.idb;
    return trigger < o.trigger;
  }
};

struct World::Reports {
  std::vector<const Pair*> lists[6];  // trigger enter, stay, exit; collision enter, stay, exit
  void Clear() {
    for (auto& l : lists) l.clear();
  }
};

// ---------------------------------------------------------------- lifetime

World& World::Get() {
  static World* world = [] {
    auto* w = new World();  // never destroyed, like the runtime
    Runtime::Get().AddSystem(w);
    return w;
  }();
  return *world;
}

World::World() : reports_(std::make_unique<Reports>()) {
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
  Create();
}

World::~World() { Destroy(); }

void World::Create() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dyn_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                   solver_.get(), config_.get());
  filter_ = std::make_unique<PairFilter>();
  dyn_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Static objects sleep; only what moves gets its bounds refreshed.
  dyn_->setForceUpdateAllAabbs(false);
  gravity_ = Physics::gravity;
  dyn_->setGravity(ToBt(gravity_));
  stepLength_ = Runtime::Get().time().fixedDeltaTime;
}

void World::Destroy() {
  for (auto& o : objects_) {
    RemoveFromWorld(o.get());
    for (Collider* c : o->parts) c->phys() = {};
    for (WheelCollider* w : o->wheels) w->phys() = {};
    if (o->isBody && o->rb) o->rb->phys() = {};
  }
  objects_.clear();
  bodies_.clear();
  for (Collider* c : dirtyColliders_) c->phys().dirty = false;
  for (Rigidbody* rb : dirtyBodies_) rb->phys().dirty = false;
  dirtyColliders_.clear();
  dirtyBodies_.clear();
  dirty_ = false;
  prev_.clear();
  cur_.clear();
  reports_->Clear();
  dyn_.reset();
  filter_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
}

void World::OnReset() {
  // A fresh Bullet world, so that a run after a reset repeats the first one bit for bit.
  Destroy();
  Physics::gravity = {0, -9.81f, 0};
  Physics::queriesHitTriggers = true;
  Create();
}

void World::OnDestroyed(Object* o) {
  if (auto* c = dynamic_cast<Collider*>(o)) {
    Forget(c);
  } else if (auto* rb = dynamic_cast<Rigidbody*>(o)) {
    Forget(rb);
  }
}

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

void World::Forget(Collider* c) {
  if (c->phys().dirty) {
    dirtyColliders_.erase(std::remove(dirtyColliders_.begin(), dirtyColliders_.end(), c),
                          dirtyColliders_.end());
  }
  Detach(c);
  c->phys() = {};
}

void World::Forget(Rigidbody* rb) {
  if (rb->phys().dirty) {
    dirtyBodies_.erase(std::remove(dirtyBodies_.begin(), dirtyBodies_.end(), rb),
                       dirtyBodies_.end());
  }
  ReleaseBody(rb);
  rb->phys() = {};
}

void World::Flush() {
  if (dirty_ && !inStructure_) ApplyStructure();
}

btRigidBody* World::LiveBody(Rigidbody* rb) {
  Flush();
  PhysObject* o = rb->phys().body;
  return o && o->inWorld ? o->body() : nullptr;
}

btRaycastVehicle* World::VehicleOf(const WheelCollider* w, int* wheelIndex) {
  Flush();
  PhysObject* o = const_cast<WheelCollider*>(w)->phys().home;
  if (!o || !o->vehicle) return nullptr;
  auto it = std::find(o->wheels.begin(), o->wheels.end(), w);
  if (it == o->wheels.end()) return nullptr;
  *wheelIndex = static_cast<int>(it - o->wheels.begin());
  return o->vehicle.get();
}

PhysObject* World::NewObject() {
  objects_.push_back(std::make_unique<PhysObject>());
  PhysObject* o = objects_.back().get();
  o->index = objects_.size() - 1;
  return o;
}

void World::RemoveObject(PhysObject* o) {
  RemoveFromWorld(o);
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
  size_t i = o->index;
  if (i + 1 != objects_.size()) {
    std::swap(objects_[i], objects_.back());
    objects_[i]->index = i;
  }
  objects_.pop_back();
}

void World::AddToWorld(PhysObject* o) {
  if (o->inWorld || !o->obj) return;
  if (o->isBody) {
    dyn_->addRigidBody(o->body(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (o->vehicle) dyn_->addAction(o->vehicle.get());
  } else {
    dyn_->addCollisionObject(o->obj.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
  }
  o->inWorld = true;
}

void World::RemoveFromWorld(PhysObject* o) {
  if (!o->inWorld) return;
  if (o->isBody) {
    if (o->vehicle) dyn_->removeAction(o->vehicle.get());
    dyn_->removeRigidBody(o->body());
  } else {
    dyn_->removeCollisionObject(o->obj.get());
  }
  o->inWorld = false;
}

void World::ApplyStructure() {
  inStructure_ = true;
  auto byId = [](const Object* a, const Object* b) { return a->InstanceId() < b->InstanceId(); };
  while (dirty_) {
    dirty_ = false;
    auto bodies = std::move(dirtyBodies_);
    dirtyBodies_.clear();
    std::sort(bodies.begin(), bodies.end(), byId);
    for (Rigidbody* rb : bodies) {
      auto& st = rb->phys();
      st.dirty = false;
      if (!st.wanted) {
        ReleaseBody(rb);
      } else if (!st.body) {
        CreateBody(rb);
      } else if (st.modeDirty) {
        PhysObject* o = st.body;
        Motion want = rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic;
        if (want != o->motion) {
          // A new mode meets other objects: re-entering the world drops the old pairs.
          RemoveFromWorld(o);
          ApplyBodySettings(o);
          btRigidBody* b = o->body();
          b->setCenterOfMassTransform(PoseOf(*o->tf));
          b->setInterpolationWorldTransform(PoseOf(*o->tf));
          b->setLinearVelocity(btVector3(0, 0, 0));
          b->setAngularVelocity(btVector3(0, 0, 0));
          o->stamp = StampOf(o);
          AddToWorld(o);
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
      Detach(c);
      if (c->phys().wanted) Attach(c);
    }
    for (size_t i = 0; i < objects_.size(); ++i) {
      PhysObject* o = objects_[i].get();
      if (o->shapeDirty) RebuildShape(o);
      if (o->wheelsDirty) RebuildVehicle(o);
    }
  }
  inStructure_ = false;
}

void World::CreateBody(Rigidbody* rb) {
  PhysObject* o = NewObject();
  o->isBody = true;
  bodies_.push_back(o);
  o->rb = rb;
  o->tf = &rb->transform();
  o->motion = rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic;
  o->shape = std::make_unique<btCompoundShape>();
  o->compound = true;
  btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, o->shape.get());
  o->obj = std::make_unique<btRigidBody>(ci);
  o->obj->setUserPointer(o);
  btRigidBody* b = o->body();
  b->setCenterOfMassTransform(PoseOf(*o->tf));
  b->setSleepingThresholds(0.1f, 0.1f);
  if (!rb->isKinematic()) {
    b->setLinearVelocity(ToBt(rb->velocity_));
    b->setAngularVelocity(ToBt(rb->angularVelocity_));
  }
  o->stamp = StampOf(o);
  o->scale = o->tf->lossyScale();
  o->parentAtSync = o->tf->parent();
  rb->phys().body = o;
  o->shapeDirty = true;  // mass, settings and world entry follow with the shape
  // Colliders below now ride with this body.
  for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>(true)) MarkCollider(c);
  for (auto& other : objects_) {
    if (!other->isBody && other->rb == nullptr && !other->parts.empty() &&
        other->parts[0]->transform().IsChildOf(o->tf))
      MarkCollider(other->parts[0]);
  }
}

void World::ReleaseBody(Rigidbody* rb) {
  PhysObject* o = rb->phys().body;
  if (!o) return;
  if (o->inWorld) {
    rb->velocity_ = FromBt(o->body()->getLinearVelocity());
    rb->angularVelocity_ = FromBt(o->body()->getAngularVelocity());
  }
  // Its colliders stand alone or join another body.
  for (Collider* c : o->parts) MarkCollider(c);
  for (WheelCollider* w : o->wheels) MarkCollider(w);
  for (auto& other : objects_) {
    if (!other->isBody && other->rb == rb) {
      other->rb = nullptr;
      MarkCollider(other->parts[0]);
    }
  }
  RemoveObject(o);
}

void World::Detach(Collider* c) {
  PhysObject* o = c->phys().home;
  if (!o) return;
  c->phys().home = nullptr;
  c->phys().part = -1;
  dirty_ = true;
  if (auto* w = dynamic_cast<WheelCollider*>(c)) {
    o->wheels.erase(std::remove(o->wheels.begin(), o->wheels.end(), w), o->wheels.end());
    o->wheelsDirty = true;
    return;
  }
  if (o->isBody) {
    auto it = std::find(o->parts.begin(), o->parts.end(), c);
    if (it != o->parts.end()) {
      o->partStamps.erase(o->partStamps.begin() + (it - o->parts.begin()));
      o->parts.erase(it);
    }
    for (size_t i = 0; i < o->parts.size(); ++i) o->parts[i]->phys().part = static_cast<int>(i);
    o->shapeDirty = true;
  } else {
    o->parts.clear();
    RemoveObject(o);
  }
}

void World::Attach(Collider* c) {
  Rigidbody* rb = nullptr;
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
  if (c->LocalShape().kind == ColliderShape::Kind::None) return;
  if (rb && !c->isTrigger()) {
    PhysObject* o = rb->phys().body;
    o->parts.push_back(c);
    o->partStamps.push_back(0);
    c->phys().home = o;
    c->phys().part = static_cast<int>(o->parts.size() - 1);
    o->shapeDirty = true;
    return;
  }
  PhysObject* o = NewObject();
  o->isTrigger = c->isTrigger();
  o->rb = rb;
  o->motion = rb ? rb->phys().body->motion : Motion::Static;
  o->tf = &c->transform();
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
  bool direct = o->parts.size() == 1 && &o->parts[0]->transform() == o->tf &&
                o->parts[0]->LocalShape().center == Vector3::Zero();
  if (direct) {
    shape = MakeShape(ShapeInWorld(*o->parts[0]));
    o->partStamps[0] = 0;
  } else {
    auto comp = std::make_unique<btCompoundShape>(o->parts.size() > 8);
    btTransform inv = PoseOf(*o->tf).inverse();
    for (size_t i = 0; i < o->parts.size(); ++i) {
      WorldShape ws = ShapeInWorld(*o->parts[i]);
      auto child = MakeShape(ws);
      comp->addChildShape(inv * PoseOf(ws), child.get());
      kids.push_back(std::move(child));
      o->partStamps[i] = ChainStamp(&o->parts[i]->transform(), o->tf);
    }
    shape = std::move(comp);
  }
  o->compound = !direct;
  o->body()->setCollisionShape(shape.get());
  o->shape = std::move(shape);
  o->childShapes = std::move(kids);
  o->scale = o->tf->lossyScale();
  ApplyBodySettings(o);
  AddToWorld(o);
}

void World::ReplaceStandaloneShape(PhysObject* o) {
  if (o->parts.empty()) return;
  WorldShape ws = ShapeInWorld(*o->parts[0]);
  auto shape = MakeShape(ws);
  o->obj->setCollisionShape(shape.get());
  o->obj->setWorldTransform(PoseOf(ws));
  if (o->inWorld && o->obj->getBroadphaseHandle()) {
    // Cached contact algorithms refer to the old shape.
    dyn_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
        o->obj->getBroadphaseHandle(), dispatcher_.get());
    dyn_->updateSingleAabb(o->obj.get());
  }
  o->shape = std::move(shape);
  o->scale = o->tf->lossyScale();
}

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
    float m = std::max(rb->mass(), 1e-7f);
    btVector3 inertia(m / 6, m / 6, m / 6);  // unit cube when there is no shape
    if (!o->compound) {
      o->shape->calculateLocalInertia(m, inertia);
    } else if (o->childShapes.size() == 1) {
      o->childShapes[0]->calculateLocalInertia(m, inertia);
    } else if (!o->childShapes.empty()) {
      o->shape->calculateLocalInertia(m, inertia);
    }
    b->setMassProps(m, inertia);
  }
  // setMassProps marks a massless body static; a kinematic body is not.
  b->setCollisionFlags(flags);
  b->updateInertiaTensor();
  if (kinematic || !o->wheels.empty()) {
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else if (b->getActivationState() == DISABLE_DEACTIVATION) {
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
  if (!rb->useGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  b->setFlags(bodyFlags);
  b->setGravity(rb->useGravity() ? ToBt(gravity_) : btVector3(0, 0, 0));
  if (!o->parts.empty()) {
    b->setFriction(o->parts[0]->material().dynamicFriction);
    b->setRestitution(o->parts[0]->material().bounciness);
  }
}

void World::RebuildVehicle(PhysObject* o) {
  o->wheelsDirty = false;
  if (o->vehicle) {
    if (o->inWorld) dyn_->removeAction(o->vehicle.get());
    o->vehicle.reset();
    o->raycaster.reset();
  }
  if (!o->isBody) return;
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
    Vector3 local = inv * (w->transform().TransformPoint(w->center()) - bodyPos);
    const JointSpring& s = w->suspensionSpring();
    float travel = std::max(w->suspensionDistance(), 0.0f);
    // Bullet's suspension values are per unit of chassis mass.
    tuning.m_suspensionStiffness = s.spring / mass;
    tuning.m_suspensionDamping = s.damper / mass;
    tuning.m_suspensionCompression = s.damper / mass;
    tuning.m_maxSuspensionTravelCm = travel * 100;
    tuning.m_maxSuspensionForce = 1e9f;
    o->vehicle->addWheel(ToBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0), travel,
                         std::max(w->radius(), kMinDimension), tuning, local.z > 0);
    w->phys().home = o;
  }
  if (o->inWorld) dyn_->addAction(o->vehicle.get());
}

// ---------------------------------------------------------------- transforms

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

// ---------------------------------------------------------------- the step

void World::FixedStep(float dt) {
  if (!(dt > 0)) return;
  if (dt != stepLength_) {
    stepLength_ = dt;
    for (auto& o : objects_)
      if (o->isBody && o->inWorld) ApplyBodySettings(o.get());
  }
  PreStep(dt);
  dyn_->stepSimulation(dt, 0, dt);  // exactly one step of dt
  aabbsStale_ = true;
  WriteBack();
  GatherContacts();
  Deliver();
}

void World::PreStep(float dt) {
  Sync();
  bool gravityChanged = !(Physics::gravity == gravity_);
  if (gravityChanged) {
    gravity_ = Physics::gravity;
    dyn_->setGravity(ToBt(gravity_));
  }
  anySleeping_ = false;
  for (PhysObject* o : bodies_) {
    if (!o->inWorld) continue;
    btRigidBody* b = o->body();
    if (gravityChanged && o->rb->useGravity()) b->setGravity(ToBt(gravity_));
    if (o->motion == Motion::Dynamic) {
      btVector3 w = b->getAngularVelocity();
      float cap = std::max(o->rb->maxAngularVelocity(), 0.0f);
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
        o->vehicle->applyEngineForce(w->motorTorque() / r, k);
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
    if (w.length2() > cap * cap) b->setAngularVelocity(w * (cap / w.length()));
    if (!b->isActive()) continue;
    const btTransform& t = b->getWorldTransform();
    o->tf->SetPosition(FromBt(t.getOrigin()));
    o->tf->SetRotation(FromBt(t.getRotation()));
    o->stamp = StampOf(o);
  }
}

namespace {
// Velocity of the material at world point p of an object in the last step.
btVector3 PointVelocity(const PhysObject* o, const btVector3& p) {
  const PhysObject* b = o->isBody ? o : (o->rb ? o->rb->phys().body : nullptr);
  if (!b || o->motion == Motion::Static || !b->obj) return btVector3(0, 0, 0);
  btVector3 lin, ang;
  if (b->motion == Motion::Dynamic) {
    lin = ToBt(b->preVelocity);
    ang = ToBt(b->preAngular);
  } else {
    lin = b->body()->getLinearVelocity();
    ang = b->body()->getAngularVelocity();
  }
  return lin + ang.cross(p - b->body()->getCenterOfMassPosition());
}
}  // namespace

void World::GatherContacts() {
  cur_.clear();
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    PhysObject* p0 = Owner(m->getBody0());
    PhysObject* p1 = Owner(m->getBody1());
    if (!p0 || !p1 || !PairAllowed(*p0, *p1)) continue;
    bool trigger = p0->isTrigger || p1->isTrigger;
    float limit = trigger ? 0.0f : kContactOffset;
    int first = -1;
    for (int j = 0; j < np && first < 0; ++j)
      if (m->getContactPoint(j).getDistance() <= limit) first = j;
    if (first < 0) continue;
    const btManifoldPoint& fp = m->getContactPoint(first);
    Collider* c0 = p0->Part(fp.m_index0);
    Collider* c1 = p1->Part(fp.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    bool swap = c1->InstanceId() < c0->InstanceId();
    Pair pr;
    pr.trigger = trigger;
    pr.a.Reset(swap ? c1 : c0);
    pr.b.Reset(swap ? c0 : c1);
    pr.ida = std::min(c0->InstanceId(), c1->InstanceId());
    pr.idb = std::max(c0->InstanceId(), c1->InstanceId());
    if (!trigger) {
      const PhysObject* pa = swap ? p1 : p0;
      const PhysObject* pb = swap ? p0 : p1;
      float sign = swap ? -1.0f : 1.0f;  // Bullet's normal points towards body 0
      for (int j = 0; j < np; ++j) {
        const btManifoldPoint& mp = m->getContactPoint(j);
        if (mp.getDistance() > limit) continue;
        ContactPoint cp;
        cp.point = FromBt((mp.getPositionWorldOnA() + mp.getPositionWorldOnB()) * 0.5f);
        cp.normal = FromBt(mp.m_normalWorldOnB) * sign;
        cp.separation = mp.getDistance();
        pr.impulse += cp.normal * mp.getAppliedImpulse();
        pr.contacts.push_back(cp);
      }
      btVector3 at = fp.getPositionWorldOnB();
      pr.relativeVelocity = FromBt(PointVelocity(pb, at) - PointVelocity(pa, at));
    }
    cur_.push_back(std::move(pr));
  }
  std::sort(cur_.begin(), cur_.end());
  // Several manifolds of one collider pair make one report.
  size_t out = 0;
  for (size_t i = 0; i < cur_.size(); ++i) {
    if (out > 0 && cur_[out - 1].SameKey(cur_[i])) {
      Pair& dst = cur_[out - 1];
      dst.contacts.insert(dst.contacts.end(), cur_[i].contacts.begin(), cur_[i].contacts.end());
      dst.impulse += cur_[i].impulse;
    } else {
      if (out != i) cur_[out] = std::move(cur_[i]);
      ++out;
    }
  }
  cur_.resize(out);
}

namespace {

enum ReportKind { kTriggerEnter, kTriggerStay, kTriggerExit, kEnter, kStay, kExit };
constexpr const char* kReportNames[] = {"OnTriggerEnter",   "OnTriggerStay",   "OnTriggerExit",
                                        "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};

Rigidbody* BodyOf(Collider* c) {
  PhysObject* o = c->phys().home;
  return o ? o->rb : nullptr;
}

// Every component of the collider's object and of its body's object (if another one),
// disabled ones included.
void Recipients(Collider* self, std::vector<Ref<Component>>& out) {
  out.clear();
  GameObject* objects[2] = {&self->gameObject(), nullptr};
  if (Rigidbody* rb = BodyOf(self); rb && &rb->gameObject() != objects[0])
    objects[1] = &rb->gameObject();
  for (GameObject* g : objects) {
    if (!g) continue;
    for (auto& c : g->components())
      if (!c->state().isTransform && c->IsAlive()) out.emplace_back(c.get());
  }
}

Collision MakeCollision(const World::Pair& p, Collider* self, Collider* other, bool forA,
                        bool withContacts) {
  Collision c;
  c.collider = other;
  c.rigidbody = BodyOf(other);
  c.gameObject = &other->gameObject();
  c.transform = &other->transform();
  if (withContacts) {
    c.contacts = p.contacts;
    for (ContactPoint& cp : c.contacts) {
      if (!forA) cp.normal = -cp.normal;
      cp.thisCollider = self;
      cp.otherCollider = other;
    }
    c.relativeVelocity = forA ? p.relativeVelocity : -p.relativeVelocity;
    c.impulse = forA ? p.impulse : -p.impulse;
  }
  return c;
}

void Send(int kind, const World::Pair& p, std::vector<Ref<Component>>& scratch) {
  for (int side = 0; side < 2; ++side) {
    const Ref<Collider>& selfRef = side == 0 ? p.a : p.b;
    const Ref<Collider>& otherRef = side == 0 ? p.b : p.a;
    Collider* self = selfRef.get();
    Collider* other = otherRef.get();
    if (!self || !other) return;
    Recipients(self, scratch);
    auto recipients = std::move(scratch);
    const char* name = kReportNames[kind];
    if (kind <= kTriggerExit) {
      for (auto& r : recipients) {
        Component* c = r.get();
        Collider* o = otherRef.get();
        if (!o) break;
        if (!c) continue;
        Runtime::Get().Dispatch(c, name, [&] {
          if (kind == kTriggerEnter)
            c->OnTriggerEnter(o);
          else if (kind == kTriggerStay)
            c->OnTriggerStay(o);
          else
            c->OnTriggerExit(o);
        });
      }
    } else {
      Collision col = MakeCollision(p, self, other, side == 0, kind != kExit);
      for (auto& r : recipients) {
        Component* c = r.get();
        if (!otherRef.get()) break;
        if (!c) continue;
        Runtime::Get().Dispatch(c, name, [&] {
          if (kind == kEnter)
            c->OnCollisionEnter(col);
          else if (kind == kStay)
            c->OnCollisionStay(col);
          else
            c->OnCollisionExit(col);
        });
      }
    }
    scratch = std::move(recipients);
  }
}

}  // namespace

void World::Deliver() {
  Reports& R = *reports_;
  R.Clear();
  size_t i = 0, j = 0;
  auto add = [&](const Pair& p, int which) {
    R.lists[(p.trigger ? kTriggerEnter : kEnter) + which].push_back(&p);
  };
  while (i < prev_.size() || j < cur_.size()) {
    if (j == cur_.size() || (i < prev_.size() && prev_[i] < cur_[j])) {
      add(prev_[i++], 2);  // exit
    } else if (i == prev_.size() || cur_[j] < prev_[i]) {
      add(cur_[j++], 0);  // enter
    } else {
      add(cur_[j++], 1);  // stay
      ++i;
    }
  }
  // The pairs of this step are the previous ones of the next; the report lists point into
  // both vectors, which keep their elements until the next gather.
  std::swap(prev_, cur_);
  std::vector<Ref<Component>> scratch;
  for (int kind = 0; kind < 6; ++kind)
    for (const Pair* p : R.lists[kind]) Send(kind, *p, scratch);
}

// ---------------------------------------------------------------- queries

namespace {

bool OnLayer(const Collider* c, int mask) {
  int layer = c->gameObject().layer();
  if (layer < 0 || layer > 31) return false;
  return (static_cast<unsigned>(mask) >> layer) & 1u;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(Vector3 o, int m, bool t) : origin(o), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    PhysObject* po = Owner(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!po || (po->isTrigger && !triggers)) return false;
    return RayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    PhysObject* po = Owner(r.m_collisionObject);
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = po ? po->Part(child) : nullptr;
    if (!c || !OnLayer(c, mask) || c->ContainsPoint(origin)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = c;
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
  Vector3 origin;
  int mask;
  bool triggers;
  Collider* best = nullptr;
  btVector3 normal{0, 1, 0};
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* q, int m, bool t) : query(q), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    PhysObject* po = Owner(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!po || (po->isTrigger && !triggers)) return false;
    return ContactResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 1e-4f) return 0;
    bool firstIsQuery = w0->getCollisionObject() == query;
    PhysObject* po = Owner(firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject());
    Collider* c = po ? po->Part(firstIsQuery ? i1 : i0) : nullptr;
    if (c && OnLayer(c, mask) && std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
    return 0;
  }
  const btCollisionObject* query;
  int mask;
  bool triggers;
  std::vector<Collider*> found;
};

}  // namespace

bool World::Raycast(Vector3 origin, Vector3 dir, float maxDistance, int mask, bool triggers,
                    RaycastHit* hit) {
  float len = dir.Magnitude();
  if (!(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
  float dist = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxRayLength) : kMaxRayLength;
  Vector3 d = dir / len;
  Sync();
  if (aabbsStale_) {
    dyn_->updateAabbs();
    aabbsStale_ = false;
  }
  btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
  RayCallback cb(origin, mask, triggers);
  dyn_->rayTest(from, to, cb);
  if (!cb.best) return false;
  if (hit) {
    hit->collider = cb.best;
    hit->distance = cb.m_closestHitFraction * dist;
    hit->point = origin + d * hit->distance;
    hit->normal = FromBt(cb.normal.normalized());
  }
  return true;
}

std::vector<Collider*> World::OverlapSphere(Vector3 p, float r, int mask, bool triggers) {
  if (!(r >= 0) || !std::isfinite(p.x + p.y + p.z)) return {};
  Sync();
  if (aabbsStale_) {
    dyn_->updateAabbs();
    aabbsStale_ = false;
  }
  btSphereShape sphere(std::max(r, kMinDimension));
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p)));
  OverlapCallback cb(&query, mask, triggers);
  dyn_->contactTest(&query, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
  return cb.found;
}

}  // namespace engine::physics
