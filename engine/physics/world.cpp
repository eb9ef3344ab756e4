// The physics world's lifetime: the Bullet world, its pair filter and the surface values of
// touching objects; a fresh world on every runtime reset.
#include <algorithm>

#include "engine/core/transform.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

constexpr btScalar kBroadphaseMargin = 0.2f;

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


}  // namespace

// ---------------------------------------------------------------- lifetime

World& World::Get() {
  static World* world = [] {
    auto* w = new World();  // never destroyed, like the runtime
    Runtime::Get().AddSystem(w);
    return w;
  }();
  return *world;
}

World::World()
    : prev_(std::make_unique<StepPairs>()),
      cur_(std::make_unique<StepPairs>()),
      reports_(std::make_unique<Reports>()) {
  UseBulletPool();  // before Bullet allocates anything
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
  Create();
}

World::~World() { Destroy(); }

void World::Create() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  UseCollisionAlgorithms();
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dyn_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                     config_.get());
  filter_ = std::make_unique<PairFilter>();
  dyn_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Static objects sleep; only what moves gets its bounds refreshed.
  dyn_->setForceUpdateAllAabbs(false);
  // The broadphase keeps a moving object's bounds this much larger than its shapes (Bullet's
  // own is 0.05), so that an obstacle moving a few metres a second stays inside them for a few
  // steps instead of being sorted into the tree again at every step. Pairs form a little
  // earlier and part a little later; what touches is still decided by the shapes.
  gDbvtMargin = kBroadphaseMargin;
  gravity_ = Physics::gravity;
  dyn_->setGravity(ToBt(gravity_));
  stepLength_ = Runtime::Get().time().fixedDeltaTime;
}

void World::Destroy() {
  for (Followers& f : follows_)
    if (f.transform) f.transform->SetFollowTag(0);
  follows_.clear();
  freeFollowTags_.clear();
  Transform::TakeChanged(changed_);
  changed_.clear();
  toSync_.clear();
  triggerTouches_.clear();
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
  *prev_ = StepPairs();
  *cur_ = StepPairs();
  *reports_ = Reports();
  dyn_.reset();
  filter_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  triggerFuncs_.clear();
  solidFuncs_.clear();
  config_.reset();
}

void World::OnReset() {
  // A fresh Bullet world, so that a run after a reset repeats the first one bit for bit.
  Destroy();
  Physics::gravity = {0, -9.81f, 0};
  Physics::queriesHitTriggers = true;
  std::fill(std::begin(gLayerMeets), std::end(gLayerMeets), ~0u);
  layersChanged_ = false;
  Create();
}

void World::OnDestroyed(Object* o) {
  if (auto* t = dynamic_cast<Transform*>(o)) {
    ForgetTransform(t);
  } else if (auto* c = dynamic_cast<Collider*>(o)) {
    Forget(c);
  } else if (auto* rb = dynamic_cast<Rigidbody*>(o)) {
    Forget(rb);
  }
}

}  // namespace engine::physics
