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

}  // namespace engine::physics
