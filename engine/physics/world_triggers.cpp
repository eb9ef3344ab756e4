// Trigger touches: a trigger reports whether it overlaps another collider, never contact
// points, so pairs with a trigger skip Bullet's contact generation. Their collision algorithm
// tests the shapes for overlap and notes the touching collider pairs, which the contact
// gathering turns into trigger reports. It holds an (empty) contact manifold over the same span
// as the contact algorithm of those shapes would: the solver takes the other pairs' manifolds in
// the order they were made, which so stays as it was.
//
// The overlap matches what the contact generation reported before: spheres and boxes by their
// exact shapes, box against box by separating axes, everything else by the distance of the
// shapes' cores less their margins.
//
// The dispatcher's table of algorithms is made here: these for trigger pairs, Bullet's for the
// rest, with solid spheres against boxes on Bullet's algorithm of that pair.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

// One convex shape of a world object, placed in the world.
struct Placed {
  const btConvexShape* shape = nullptr;
  btTransform pose;
  int part = -1;  // child index inside a compound, else -1
};

bool SpheresOverlap(const btSphereShape& a, const btTransform& ta, const btSphereShape& b,
                    const btTransform& tb) {
  btScalar r = a.getRadius() + b.getRadius();
  return (ta.getOrigin() - tb.getOrigin()).length2() <= r * r;
}

// A sphere against a box with rounded edges: the box's core (half extents less its margin)
// swept by the margin.
bool SphereBoxOverlap(const btSphereShape& s, const btTransform& ts, const btBoxShape& b,
                      const btTransform& tb) {
  btVector3 local = tb.invXform(ts.getOrigin());
  btVector3 core = b.getHalfExtentsWithoutMargin();
  btVector3 outside(std::max(std::fabs(local.x()) - core.x(), btScalar(0)),
                    std::max(std::fabs(local.y()) - core.y(), btScalar(0)),
                    std::max(std::fabs(local.z()) - core.z(), btScalar(0)));
  btScalar r = s.getRadius() + b.getMargin();
  return outside.length2() <= r * r;
}

// Two boxes by their full extents: no separating axis among the 15 of the pair.
bool BoxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                  const btTransform& tb) {
  const btVector3 ha = a.getHalfExtentsWithMargin();
  const btVector3 hb = b.getHalfExtentsWithMargin();
  const btMatrix3x3& A = ta.getBasis();
  const btMatrix3x3& B = tb.getBasis();
  btVector3 ua[3] = {A.getColumn(0), A.getColumn(1), A.getColumn(2)};
  btVector3 ub[3] = {B.getColumn(0), B.getColumn(1), B.getColumn(2)};
  btVector3 d = tb.getOrigin() - ta.getOrigin();
  auto separated = [&](const btVector3& axis) {
    btScalar len2 = axis.length2();
    if (len2 < btScalar(1e-10)) return false;  // parallel edges: the face axes decide
    btScalar ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += ha[i] * std::fabs(ua[i].dot(axis));
      rb += hb[i] * std::fabs(ub[i].dot(axis));
    }
    return std::fabs(d.dot(axis)) > ra + rb;
  };
  for (int i = 0; i < 3; ++i)
    if (separated(ua[i]) || separated(ub[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(ua[i].cross(ub[j]))) return false;
  return true;
}

// Any two convex shapes: the distance of their cores, less both margins, is not positive.
bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb) {
  btGjkEpaSolver2::sResults r;
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (guess.length2() < SIMD_EPSILON) guess = btVector3(1, 0, 0);
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r))
    return r.status == btGjkEpaSolver2::sResults::Penetrating;  // the cores overlap
  return r.distance <= a.getMarginNonVirtual() + b.getMarginNonVirtual();
}

bool ShapesOverlap(const Placed& x, const Placed& y) {
  int kx = x.shape->getShapeType(), ky = y.shape->getShapeType();
  if (kx == SPHERE_SHAPE_PROXYTYPE && ky == SPHERE_SHAPE_PROXYTYPE)
    return SpheresOverlap(*static_cast<const btSphereShape*>(x.shape), x.pose,
                          *static_cast<const btSphereShape*>(y.shape), y.pose);
  if (kx == SPHERE_SHAPE_PROXYTYPE && ky == BOX_SHAPE_PROXYTYPE)
    return SphereBoxOverlap(*static_cast<const btSphereShape*>(x.shape), x.pose,
                            *static_cast<const btBoxShape*>(y.shape), y.pose);
  if (kx == BOX_SHAPE_PROXYTYPE && ky == SPHERE_SHAPE_PROXYTYPE)
    return SphereBoxOverlap(*static_cast<const btSphereShape*>(y.shape), y.pose,
                            *static_cast<const btBoxShape*>(x.shape), x.pose);
  if (kx == BOX_SHAPE_PROXYTYPE && ky == BOX_SHAPE_PROXYTYPE)
    return BoxesOverlap(*static_cast<const btBoxShape*>(x.shape), x.pose,
                        *static_cast<const btBoxShape*>(y.shape), y.pose);
  return ConvexOverlap(*x.shape, x.pose, *y.shape, y.pose);
}

// The algorithm of a pair of convex shapes where one object is a trigger.
class TriggerAlgorithm final : public btCollisionAlgorithm {
 public:
  // When the contact algorithm of these shapes makes its manifold.
  enum class Manifold { AtStart, AtStartIfNeeded, AtFirstTest };

  TriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                   const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                   Manifold when)
      : btCollisionAlgorithm(ci), when_(when) {
    const btCollisionObject* a = w0->getCollisionObject();
    const btCollisionObject* b = w1->getCollisionObject();
    if (when == Manifold::AtStart ||
        (when == Manifold::AtStartIfNeeded && m_dispatcher->needsCollision(a, b)))
      manifold_ = m_dispatcher->getNewManifold(a, b);
  }
  ~TriggerAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo&, btManifoldResult*) override {
    if (!manifold_ && when_ == Manifold::AtFirstTest)
      manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
    World::Get().TestTriggerShapes(w0, w1);
  }
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (manifold_) out.push_back(manifold_);
  }

 private:
  Manifold when_;
  btPersistentManifold* manifold_ = nullptr;
};

// Makes the trigger algorithm for pairs with a trigger, the usual one for the rest.
struct TriggerAwareCreateFunc final : btCollisionAlgorithmCreateFunc {
  TriggerAwareCreateFunc(btCollisionAlgorithmCreateFunc* usual, TriggerAlgorithm::Manifold when)
      : usual(usual), when(when) {}
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* w0,
                                                 const btCollisionObjectWrapper* w1) override {
    PhysObject* a = Owner(w0->getCollisionObject());
    PhysObject* b = Owner(w1->getCollisionObject());
    if (!a || !b || !(a->isTrigger || b->isTrigger))
      return usual->CreateCollisionAlgorithm(ci, w0, w1);
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerAlgorithm));
    return new (mem) TriggerAlgorithm(ci, w0, w1, when);
  }
  btCollisionAlgorithmCreateFunc* usual;
  TriggerAlgorithm::Manifold when;
};

}  // namespace

void World::UseCollisionAlgorithms() {
  // Solid spheres against boxes: Bullet's own algorithm of the pair, exact at any size of box,
  // where the general convex test loses precision against long boxes (a ball rolling along a
  // floor hundreds of metres long sinks into it and is thrown back).
  for (bool swapped : {false, true}) {
    auto f = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    f->m_swapped = swapped;
    solidFuncs_.push_back(std::move(f));
  }
  auto solid = [&](int a, int b) -> btCollisionAlgorithmCreateFunc* {
    if (a == SPHERE_SHAPE_PROXYTYPE && b == BOX_SHAPE_PROXYTYPE) return solidFuncs_[0].get();
    if (a == BOX_SHAPE_PROXYTYPE && b == SPHERE_SHAPE_PROXYTYPE) return solidFuncs_[1].get();
    return config_->getCollisionAlgorithmCreateFunc(a, b);
  };
  // The shapes colliders are built of; compounds keep their algorithm, which asks again for
  // each child.
  const int kinds[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                       CYLINDER_SHAPE_PROXYTYPE};
  using M = TriggerAlgorithm::Manifold;
  for (int a : kinds) {
    for (int b : kinds) {
      M when = M::AtFirstTest;  // convex against convex
      if (a == SPHERE_SHAPE_PROXYTYPE && b == SPHERE_SHAPE_PROXYTYPE) when = M::AtStart;
      if (a == BOX_SHAPE_PROXYTYPE && b == BOX_SHAPE_PROXYTYPE) when = M::AtStartIfNeeded;
      if ((a == SPHERE_SHAPE_PROXYTYPE && b == BOX_SHAPE_PROXYTYPE) ||
          (a == BOX_SHAPE_PROXYTYPE && b == SPHERE_SHAPE_PROXYTYPE))
        when = M::AtStartIfNeeded;  // as the sphere-box algorithm
      auto f = std::make_unique<TriggerAwareCreateFunc>(solid(a, b), when);
      dispatcher_->registerCollisionCreateFunc(a, b, f.get());
      triggerFuncs_.push_back(std::move(f));
    }
  }
}

void World::TestTriggerShapes(const btCollisionObjectWrapper* w0,
                              const btCollisionObjectWrapper* w1) {
  PhysObject* a = Owner(w0->getCollisionObject());
  PhysObject* b = Owner(w1->getCollisionObject());
  if (!a || !b || !PairAllowed(*a, *b)) return;
  const btCollisionShape* sa = w0->getCollisionShape();
  const btCollisionShape* sb = w1->getCollisionShape();
  if (!sa->isConvex() || !sb->isConvex()) return;
  Placed x{static_cast<const btConvexShape*>(sa), w0->getWorldTransform(), w0->m_index};
  Placed y{static_cast<const btConvexShape*>(sb), w1->getWorldTransform(), w1->m_index};
  if (ShapesOverlap(x, y)) triggerTouches_.push_back({a, x.part, b, y.part});
}

}  // namespace engine::physics
