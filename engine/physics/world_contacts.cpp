// Contact reports: the touching collider pairs of a step, compared with the previous step's,
// become trigger and collision enter / stay / exit calls on the components of both sides.
#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/internal.h"

namespace engine::physics {

namespace {

constexpr float kContactOffset = 0.01f;  // solid shapes this close count as touching

// Velocity of the material at world point p of an object in the last step.
btVector3 PointVelocity(const PhysObject* o, const btVector3& p) {
  // A trigger riding with a body moves as that body does.
  const PhysObject* b = o->isBody ? o : (o->rb ? o->rb->phys().body : nullptr);
  if (!b || o->motion == Motion::Static || !b->obj) return btVector3(0, 0, 0);
  btVector3 lin, ang;
  // A dynamic body uses the velocities kept aside for it, as Bullet's current ones already include
  // the response to the hit.
  if (b->motion == Motion::Dynamic) {
    lin = ToBt(b->preVelocity);
    ang = ToBt(b->preAngular);
  } else {
    lin = b->body()->getLinearVelocity();
    ang = b->body()->getAngularVelocity();
  }
  // Adds the part that comes from turning: 2 rad/s about z at a point 1 m along x from the centre
  // adds 2 m/s along y.
  return lin + ang.cross(p - b->body()->getCenterOfMassPosition());
}
}  // namespace

void World::GatherContacts() {
  StepPairs& cur = *cur_;
  cur.Clear();
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    PhysObject* p0 = Owner(m->getBody0());
    PhysObject* p1 = Owner(m->getBody1());
    if (!p0 || !p1 || !PairAllowed(*p0, *p1)) continue;
    bool trigger = p0->isTrigger || p1->isTrigger;
    // Bullet's distance is negative when shapes overlap. A gap of 0.005 therefore counts as
    // touching for solid shapes but not for a trigger.
    float limit = trigger ? 0.0f : kContactOffset;
    int first = -1;
    for (int j = 0; j < np && first < 0; ++j)
      if (m->getContactPoint(j).getDistance() <= limit) first = j;
    if (first < 0) continue;
    const btManifoldPoint& fp = m->getContactPoint(first);
    // The first point within the limit names the colliders for the whole manifold.
    Collider* c0 = p0->Part(fp.m_index0);
    Collider* c1 = p1->Part(fp.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    // Contacts are recorded as seen from the collider with the lower instance id, whichever side
    // Bullet gave it, so the normal and the velocities are turned round when the sides differ.
    bool swap = c1->InstanceId() < c0->InstanceId();
    Pair& pr = cur.Add(c0, c1, trigger);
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
      // Side b as seen from side a: if a moves at 3 along x towards a resting b, this is -3 along
      // x.
      pr.relativeVelocity = FromBt(PointVelocity(pb, at) - PointVelocity(pa, at));
    }
  }
  for (const TriggerTouch& t : triggerTouches_) {
    Collider* c0 = t.a->Part(t.partA);
    Collider* c1 = t.b->Part(t.partB);
    if (c0 && c1 && c0 != c1) cur.Add(c0, c1, true);
  }
  auto& list = cur.sorted;
  // Sorting brings equal pairs together for the merge below and gives Deliver the order it needs
  // to walk two steps side by side.
  std::sort(list.begin(), list.end(), [](const Pair* x, const Pair* y) { return *x < *y; });
  // Several manifolds of one collider pair make one report.
  size_t out = 0;
  // Packs the list in place. out never passes i, so no unread entry is overwritten. A, A, B
  // becomes A, B, where the first A takes over the contacts and impulse of the second but keeps
  // its own relative velocity.
  for (size_t i = 0; i < list.size(); ++i) {
    if (out > 0 && list[out - 1]->SameKey(*list[i])) {
      Pair& dst = *list[out - 1];
      dst.contacts.insert(dst.contacts.end(), list[i]->contacts.begin(), list[i]->contacts.end());
      dst.impulse += list[i]->impulse;
    } else {
      list[out++] = list[i];
    }
  }
  list.resize(out);
}

namespace {

// The order matters: Deliver adds 0, 1 or 2 for enter, stay or exit to the first kind of either
// group, and the names and callback flags are indexed by the same values.
enum ReportKind { kTriggerEnter, kTriggerStay, kTriggerExit, kEnter, kStay, kExit };
constexpr const char* kReportNames[] = {"OnTriggerEnter",   "OnTriggerStay",   "OnTriggerExit",
                                        "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};

Rigidbody* BodyOf(Collider* c) {
  PhysObject* o = c->phys().home;
  return o ? o->rb : nullptr;
}

constexpr uint32_t kReportCallbacks[] = {Callback::TriggerEnter,   Callback::TriggerStay,
                                         Callback::TriggerExit,    Callback::CollisionEnter,
                                         Callback::CollisionStay,  Callback::CollisionExit};

// The components of the collider's object and of its body's object (if another one) whose
// class defines the report's callback, disabled ones included.
void Recipients(Collider* self, uint32_t callback, std::vector<Ref<Component>>& out) {
  out.clear();
  GameObject* objects[2] = {&self->gameObject(), nullptr};
  // A collider on the body's own object adds no second object, or its components would be called
  // twice.
  if (Rigidbody* rb = BodyOf(self); rb && &rb->gameObject() != objects[0])
    objects[1] = &rb->gameObject();
  for (GameObject* g : objects) {
    if (!g) continue;
    for (auto& c : g->components())
      if ((c->state().callbacks & callback) && !c->state().isTransform && c->IsAlive())
        out.emplace_back(c.get());
  }
}

// Fills `c` with the report of one side; the contact list keeps its storage between reports.
void FillCollision(Collision& c, const World::Pair& p, Collider* self, Collider* other, bool forA,
                   bool withContacts) {
  c.collider = other;
  c.rigidbody = BodyOf(other);
  c.gameObject = &other->gameObject();
  c.transform = &other->transform();
  c.contacts.clear();
  c.relativeVelocity = c.impulse = Vector3();
  if (withContacts) {
    c.contacts.insert(c.contacts.end(), p.contacts.begin(), p.contacts.end());
    for (ContactPoint& cp : c.contacts) {
      // Stored values are from side a's view, so side b gets them reversed.
      if (!forA) cp.normal = -cp.normal;
      cp.thisCollider = self;
      cp.otherCollider = other;
    }
    c.relativeVelocity = forA ? p.relativeVelocity : -p.relativeVelocity;
    c.impulse = forA ? p.impulse : -p.impulse;
  }
}

void Send(int kind, const World::Pair& p, World::Reports& R) {
  for (int side = 0; side < 2; ++side) {
    const Ref<Collider>& selfRef = side == 0 ? p.a : p.b;
    const Ref<Collider>& otherRef = side == 0 ? p.b : p.a;
    Collider* self = selfRef.get();
    Collider* other = otherRef.get();
    // A callback on the first side may have destroyed either collider, which ends the report for
    // the second side as well.
    if (!self || !other) return;
    Recipients(self, kReportCallbacks[kind], R.recipients);
    if (R.recipients.empty()) continue;
    // Taken out of R while user code runs and put back afterwards, so the storage is reused.
    auto recipients = std::move(R.recipients);
    const char* name = kReportNames[kind];
    if (kind <= kTriggerExit) {
      for (auto& r : recipients) {
        Component* c = r.get();
        // Looked up again for each recipient, because the callback before may have destroyed the
        // other collider or the next component.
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
      Collision& col = R.collision;
      // An exit carries no contacts, impulse or velocity. The recipients of one side share this
      // object.
      FillCollision(col, p, self, other, side == 0, kind != kExit);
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
    R.recipients = std::move(recipients);
  }
}

}  // namespace

// Walks both sorted lists together. With A and B in the previous step and B and C in this one, A
// exits, B stays and C enters. A staying pair is taken from the current step, so its contacts are
// fresh.
void World::Deliver() {
  Reports& R = *reports_;
  const auto& prev = prev_->sorted;
  const auto& cur = cur_->sorted;
  R.Clear(prev.size() + cur.size());
  size_t i = 0, j = 0;
  auto add = [&](const Pair* p, int which) {
    // A solid pair that stays goes to list 3 + 1, which is kStay.
    R.lists[(p->trigger ? kTriggerEnter : kEnter) + which].push_back(p);
  };
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && *prev[i] < *cur[j])) {
      add(prev[i++], 2);  // exit
    } else if (i == prev.size() || *cur[j] < *prev[i]) {
      add(cur[j++], 0);  // enter
    } else {
      add(cur[j++], 1);  // stay
      ++i;
    }
  }
  // The pairs of this step are the previous ones of the next; the report lists point into
  // both, which keep their pairs until the next gather.
  std::swap(prev_, cur_);
  // Calls start once the lists are complete and go out kind by kind, so trigger reports come
  // before collision reports.
  for (int kind = 0; kind < 6; ++kind)
    for (const Pair* p : R.lists[kind]) Send(kind, *p, R);
}

}  // namespace engine::physics
