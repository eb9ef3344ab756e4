// Queries of the world: the first hit of a ray and the colliders overlapping a sphere, with
// layer masks and the choice of seeing triggers.
#include <algorithm>
#include <cmath>

#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

// An infinite maxDistance becomes this length, because a hit comes back as a fraction of the
// segment and needs a finite end to scale by.
constexpr float kMaxRayLength = 1e5f;

// Mask 5 has bits 0 and 2 set, so layer 2 passes (5 >> 2 is 1) and layer 1 does not (5 >> 1 is 2,
// low bit clear). A layer outside 0 to 31 matches no mask, which also keeps the shift within the
// width of the integer.
bool OnLayer(const Collider* c, int mask) {
  int layer = c->gameObject().layer();
  if (layer < 0 || layer > 31) return false;
  return (static_cast<unsigned>(mask) >> layer) & 1u;
}

// Filtering happens twice: needsCollision drops whole objects before their shapes are tested,
// while the layer is checked per hit because the parts of one compound may sit on different
// layers.
struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(Vector3 o, int m, bool t) : origin(o), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    PhysObject* po = Owner(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!po || (po->isTrigger && !triggers)) return false;
    return RayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // Bullet clips the rest of the search to the returned fraction. A rejected hit must therefore
    // leave it unchanged, or it would hide colliders behind it.
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    PhysObject* po = Owner(r.m_collisionObject);
    // For a compound, Bullet puts the child index in m_triangleIndex; -1 makes Part fall back to
    // the first collider.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = po ? po->Part(child) : nullptr;
    // A collider that contains the origin is skipped, so a ray starting inside one goes on to
    // whatever lies beyond it.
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
    // Bullet can also report points where the shapes are still slightly apart; beyond this
    // tolerance they don't count as overlap.
    if (cp.getDistance() > 1e-4f) return 0;
    bool firstIsQuery = w0->getCollisionObject() == query;
    PhysObject* po = Owner(firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject());
    Collider* c = po ? po->Part(firstIsQuery ? i1 : i0) : nullptr;
    // One collider can yield several contact points but is listed once.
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
  // The negated comparisons also reject NaN. The direction need not have unit length, since it is
  // divided by len below.
  if (!(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
  float dist = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxRayLength) : kMaxRayLength;
  Vector3 d = dir / len;
  Sync();
  // Sync can leave body bounds stale, and the broadphase would then miss bodies that have moved.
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
    // With dist 20 and a hit fraction of 0.25 the distance is 5.
    hit->distance = cb.m_closestHitFraction * dist;
    hit->point = origin + d * hit->distance;
    hit->normal = FromBt(cb.normal.normalized());
  }
  return true;
}

std::vector<Collider*> World::OverlapSphere(Vector3 p, float r, int mask, bool triggers) {
  // A radius of zero is accepted and raised to kMinDimension below; a negative or NaN radius gives
  // an empty result.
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
  // Sorting by instance id makes the result independent of the order in which Bullet visits the
  // objects.
  std::sort(cb.found.begin(), cb.found.end(),
            [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
  return cb.found;
}


}  // namespace engine::physics
