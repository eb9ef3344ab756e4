// The physics world behind the components (Bullet): one world object per rigid body or per
// free-standing collider, the step with transform sync and contact reports, and the queries.
// Only the physics sources include this header.
#pragma once

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/step_world.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

enum class Motion : uint8_t { Static, Kinematic, Dynamic };

// Which layers meet: bit b of entry a (Physics::SetLayersMeet).
extern uint32_t gLayerMeets[32];
inline bool LayersMeet(int a, int b) {
  return a < 0 || a > 31 || b < 0 || b > 31 || ((gLayerMeets[a] >> b) & 1u);
}

// One object in the Bullet world: a rigid body with the shapes of its attached solid colliders,
// or one free-standing collider (static, or a trigger riding with a body).
struct PhysObject {
  bool isBody = false;
  bool isTrigger = false;
  Motion motion = Motion::Static;
  int layer = 0;  // of the body's or the collider's object when it joined
  Rigidbody* rb = nullptr;       // the body, or the body a trigger rides with
  Transform* tf = nullptr;       // the transform that places the object
  std::vector<Collider*> parts;  // colliders in `shape`, in child order for compounds
  std::vector<uint64_t> partStamps;
  std::vector<WheelCollider*> wheels;
  bool compound = false;
  bool shapeDirty = false;
  bool wheelsDirty = false;
  uint64_t stamp = 0;      // transform stamp at the last sync
  Vector3 scale{1, 1, 1};  // lossy scale the shapes were built for
  Vector3 preVelocity;     // dynamic bodies: velocity before the step
  Vector3 preAngular;
  size_t index = 0;  // position in World::objects
  bool inWorld = false;
  Transform* parentAtSync = nullptr;  // a re-parented collider is attached again
  // The transforms whose changes may move or reshape this object: its own and those above it,
  // and for a compound those between each part and the body.
  std::vector<Transform*> follows;
  bool syncQueued = false;
  StepWorld::KinematicSpin kinematicSpin;  // kinematic bodies: kept by the step
  // Kinematic bodies and triggers riding with a body: the broadphase holds the bounds of the
  // current pose and shape (cleared whenever either is set).
  bool boundsCurrent = false;

  // A dynamic body below a moving transform rides it: the parent's moves carry the body's pose
  // between steps (through the hierarchy), and in the step the body's velocity includes the
  // parent's velocity where the body is, on top of its own.
  struct Ride {
    const Transform* parent = nullptr;                  // the parent last seen (only compared)
    uint64_t parentStamp = 0;                           // its chain stamp then
    btTransform pose = btTransform::getIdentity();      // its world pose then
    btTransform stepPose = btTransform::getIdentity();  // its world pose at the last step
    btVector3 linear{0, 0, 0};  // the parent's part of the body's velocity since the last step
    btVector3 angular{0, 0, 0};
  } ride;

  std::unique_ptr<btCollisionObject> obj;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;

  btRigidBody* body() const { return static_cast<btRigidBody*>(obj.get()); }
  // The collider of a contact or ray hit on child `index` (-1: unknown).
  Collider* Part(int childIndex) const;
};

// Whether two world objects meet at all (and so report): their layers meet, a trigger needs a
// body on one side, a solid contact a dynamic body; the parts of one body never meet.
bool PairAllowed(const PhysObject& a, const PhysObject& b);

class World final : public EngineSystem {
 public:
  // The world, created and added to the runtime on first use.
  static World& Get();
  ~World() override;

  // ---- structure (applied before the next step or query) ----
  void MarkCollider(Collider* c);
  void MarkBody(Rigidbody* rb);
  void Forget(Collider* c);
  void Forget(Rigidbody* rb);
  // Applies queued structure changes.
  void Flush();
  // The table of meeting layers changed: objects are paired again at the next sync.
  void LayersChanged() { layersChanged_ = true; }
  // Flush, then push changed transforms into the world.
  void Sync();
  // The live Bullet body of a rigid body (after Flush), or nullptr.
  btRigidBody* LiveBody(Rigidbody* rb);
  // Moves a body and its transform without giving it a velocity.
  void Teleport(Rigidbody* rb, const Vector3* position, const Quaternion* rotation);
  btRaycastVehicle* VehicleOf(const WheelCollider* w, int* wheelIndex);

  // ---- queries ----
  bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, int mask, bool triggers,
               RaycastHit* hit);
  std::vector<Collider*> OverlapSphere(Vector3 p, float r, int mask, bool triggers);

  // ---- the frame ----
  void FixedStep(float dt) override;
  void OnDestroyed(Object* o) override;
  void OnReset() override;

  // Notes a touch when two shapes overlap, one of them a trigger's (the collision algorithm of
  // trigger pairs calls it in the step).
  void TestTriggerShapes(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);

  btDiscreteDynamicsWorld* dynamics() { return dyn_.get(); }
  float stepLength() const { return stepLength_; }

  struct Pair;
  struct StepPairs;
  struct Reports;

 private:
  World();
  void Create();
  void Destroy();
  void UseCollisionAlgorithms();
  void ApplyStructure();
  void Detach(Collider* c);
  void Attach(Collider* c);
  void CreateBody(Rigidbody* rb);
  void RemoveObject(PhysObject* o);
  void AddToWorld(PhysObject* o);
  void RemoveFromWorld(PhysObject* o);
  void RebuildShape(PhysObject* o);
  void RebuildVehicle(PhysObject* o);
  void ApplyBodySettings(PhysObject* o);
  void ReplaceStandaloneShape(PhysObject* o);
  void ReleaseBody(Rigidbody* rb);
  // Pushes an object's changed pose (and shape) into the world. With `inAnyOrder` only when
  // that may be done out of world order: false, with nothing done, when it is not.
  bool SyncObject(PhysObject* o, bool inAnyOrder);
  // Follows the transforms an object depends on (again, after its hierarchy changed).
  void Follow(PhysObject* o);
  void Unfollow(PhysObject* o);
  void ForgetTransform(Transform* t);
  // Queues the objects that depend on transforms changed since the last sync.
  void CollectChanged();
  void WakeAround(btCollisionObject* obj);
  // Dynamic bodies riding a parent: notes the parent's pose (at a sync), and before a step
  // turns the parent's move since the last step into the velocity the body has from it.
  void NoteParent(PhysObject* o);
  void RideParent(PhysObject* o, float dt);
  void PreStep(float dt);
  void WriteBack();
  void GatherContacts();
  void Deliver();
  PhysObject* NewObject();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<StepWorld> dyn_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> triggerFuncs_;
  std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> solidFuncs_;

  std::vector<std::unique_ptr<PhysObject>> objects_;
  std::vector<PhysObject*> bodies_;  // the rigid bodies among objects_, in creation order
  std::vector<Collider*> dirtyColliders_;
  std::vector<Rigidbody*> dirtyBodies_;
  bool dirty_ = false;
  bool aabbsStale_ = false;
  bool inStructure_ = false;
  bool anySleeping_ = false;
  bool layersChanged_ = false;
  Vector3 gravity_{0, -9.81f, 0};
  float stepLength_ = 0.02f;

  // The objects following each followed transform, by its follow tag - 1.
  struct Followers {
    Transform* transform = nullptr;
    std::vector<PhysObject*> objects;
  };
  std::vector<Followers> follows_;
  std::vector<uint32_t> freeFollowTags_;
  std::vector<Transform*> changed_;     // scratch of CollectChanged
  std::vector<PhysObject*> toSync_;     // objects to sync, in world order
  std::vector<Transform*> chainScratch_;

  // Trigger touches of the running step: the objects and their part indices.
  struct TriggerTouch {
    PhysObject* a;
    int partA;
    PhysObject* b;
    int partB;
  };
  std::vector<TriggerTouch> triggerTouches_;

  std::unique_ptr<StepPairs> prev_, cur_;
  std::unique_ptr<Reports> reports_;
};

// The collider pair of one contact or trigger touch in a step.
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

// The touching pairs of one step in key order. The pairs' storage (and their contact lists)
// is kept for the steps after, so that a steady step allocates nothing.
struct World::StepPairs {
  std::vector<std::unique_ptr<Pair>> store;
  size_t used = 0;
  std::vector<Pair*> sorted;

  // A new pair of colliders c0 and c1 at the end of the step's list, side `a` the one with
  // the lower instance id; contacts, velocity and impulse cleared.
  Pair& Add(Collider* c0, Collider* c1, bool trigger) {
    if (used == store.size()) Grow();
    Pair& p = *store[used++];
    bool swap = c1->InstanceId() < c0->InstanceId();
    p.trigger = trigger;
    p.a.Reset(swap ? c1 : c0);
    p.b.Reset(swap ? c0 : c1);
    p.ida = std::min(c0->InstanceId(), c1->InstanceId());
    p.idb = std::max(c0->InstanceId(), c1->InstanceId());
    p.contacts.clear();
    p.relativeVelocity = p.impulse = Vector3();
    sorted.push_back(&p);
    return p;
  }
  void Clear() {
    used = 0;
    sorted.clear();
  }
  // Room for as many pairs again (at least 32), each with room for a few manifolds' points,
  // so that the number of touching pairs reaches a new height only a few times.
  void Grow() {
    size_t more = std::max<size_t>(store.size(), 32);
    store.reserve(store.size() + more);
    for (size_t i = 0; i < more; ++i) {
      store.push_back(std::make_unique<Pair>());
      store.back()->contacts.reserve(kPairPoints);
    }
    sorted.reserve(store.size());
  }
  static constexpr size_t kPairPoints = 8;
};

// The reports of one step, by kind, in delivery order.
struct World::Reports {
  std::vector<const Pair*> lists[6];  // trigger enter, stay, exit; collision enter, stay, exit
  std::vector<Ref<Component>> recipients;
  Collision collision;  // the report handed to one side's recipients
  // Empties the lists, each with room for `pairs` reports (twice that when it must grow).
  void Clear(size_t pairs) {
    for (auto& l : lists) {
      l.clear();
      if (l.capacity() < pairs) l.reserve(pairs * 2);
    }
  }
};

// Geometry of a collider in the world: the pose of its shape and its scaled dimensions.
struct WorldShape {
  ColliderShape::Kind kind = ColliderShape::Kind::None;
  Vector3 position;  // of the shape's centre
  Quaternion rotation;
  Vector3 halfExtents;   // box, cylinder
  float radius = 0;      // sphere, capsule
  float halfHeight = 0;  // capsule: half the distance between the cap centres
  int axis = 1;
};
WorldShape ShapeInWorld(const Collider& c);
// The Bullet shape of a collider's geometry (nullptr for none).
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& w);

constexpr float kMinDimension = 1e-4f;  // shapes never shrink below this (scale 0)

inline PhysObject* Owner(const btCollisionObject* o) {
  return o ? static_cast<PhysObject*>(o->getUserPointer()) : nullptr;
}

// Sum of the versions of a transform and its ancestors (up to `stop`): it grows with every
// change of any of their poses or parents.
inline uint64_t ChainStamp(const Transform* t, const Transform* stop = nullptr) {
  uint64_t s = 0;
  for (; t && t != stop; t = t->parent()) s += t->version();
  return s;
}

// What tells a world object that its transform moved: the whole chain. A dynamic body below a
// moving parent is carried by it (World::RideParent keeps the step from moving it twice).
inline uint64_t StampOf(const PhysObject* o) { return ChainStamp(o->tf); }

inline btTransform PoseOf(const Transform& t) {
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}
inline btTransform PoseOf(const WorldShape& w) {
  return btTransform(ToBt(w.rotation), ToBt(w.position));
}

}  // namespace engine::physics
