// One fixed physics step of a level-sized scene (1 ball, 150 static floor tiles, 50 kinematic
// movers, 50 triggers) through the engine, against a bare Bullet world holding the same bodies
// stepped directly (the floor). Both move the kinematic pieces and push the ball every step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace engine;
constexpr float kStep = 0.02f;

struct Piece {
  Vector3 pos, size;
  bool kinematic = false;
  bool trigger = false;
};

// Tile centres are 4 apart and tiles 4 wide, so edges meet and the floor's top lies at y = 0. The
// order of the list matters: a mover's index, 150 to 199, is also its phase in MoverAt, so both
// benchmarks see the same motion.
std::vector<Piece> Level() {
  std::vector<Piece> out;
  for (int x = 0; x < 15; ++x)
    for (int z = 0; z < 10; ++z) out.push_back({{x * 4.0f - 28, -0.5f, z * 4.0f - 18}, {4, 1, 4}});
  // Ten columns by five rows, the row from integer division: i = 23 gives x = 3 * 6 - 27 = -9 and
  // z = 2 * 8 - 16 = 0. Movers span y 2.5 to 3.5, above the trigger boxes, which end at y = 2.
  for (int i = 0; i < 50; ++i)
    out.push_back({{(i % 10) * 6.0f - 27, 3, (i / 10) * 8.0f - 16}, {1, 1, 1}, true});
  for (int i = 0; i < 50; ++i)
    out.push_back(
        {{(i % 10) * 6.0f - 27 + 3, 1, (i / 10) * 8.0f - 16 + 2}, {2, 2, 2}, false, true});
  out.push_back({{0, 1, 0}, {3, 2, 3}, false, true});  // the zone the ball rolls in
  return out;
}

// Computed from the start position and the step, so no error builds up. A mover swings one unit
// either way, repeating after about 126 steps (2 pi / 0.05).
Vector3 MoverAt(const Piece& p, int index, int step) {
  return p.pos + Vector3(std::sin(step * 0.05f + index), 0, 0);
}
// A velocity of constant length 0.5 whose direction turns full circle in about 63 steps. At 0.02 s
// a step that alone traces a circle of radius 0.1, which keeps the ball inside the zone.
Vector3 BallPush(int step) {
  return Vector3(std::cos(step * 0.1f), 0, std::sin(step * 0.1f)) * 0.5f;
}

// Counts the reports the ball receives.
struct Counter : Behaviour {
  int64_t reports = 0;
  void OnTriggerStay(Collider*) override { ++reports; }
  void OnCollisionStay(const Collision&) override { ++reports; }
};

void BM_EngineStep(benchmark::State& state) {
  Runtime::Reset();
  std::vector<Piece> level = Level();
  std::vector<std::pair<Transform*, size_t>> movers;
  for (size_t i = 0; i < level.size(); ++i) {
    const Piece& p = level[i];
    GameObject* g = GameObject::Create("Piece");
    g->transform().SetPosition(p.pos);
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(p.size);
    box->SetIsTrigger(p.trigger);
    if (p.kinematic) {
      g->AddComponent<Rigidbody>()->SetIsKinematic(true);
      movers.emplace_back(&g->transform(), i);
    }
  }
  GameObject* ball = GameObject::Create("Ball");
  ball->transform().SetPosition({0, 0.5f, 0});
  ball->AddComponent<SphereCollider>();
  auto* rb = ball->AddComponent<Rigidbody>();
  auto* counter = ball->AddComponent<Counter>();
  auto& world = physics::World::Get();
  int step = 0;
  // Untimed steps, 0.4 s of simulation, before measuring starts.
  for (int i = 0; i < 20; ++i) world.FixedStep(kStep);
  for (auto _ : state) {
    ++step;
    // Moving the pieces is part of the timed work here and in the bare Bullet loop.
    for (auto& [tf, i] : movers) tf->SetPosition(MoverAt(level[i], static_cast<int>(i), step));
    rb->SetVelocity(BallPush(step));
    world.FixedStep(kStep);
  }
  // The max avoids dividing by zero when no step was timed.
  state.counters["reports/step"] =
      benchmark::Counter(static_cast<double>(counter->reports) / std::max(step, 1));
  Runtime::Reset();
}
BENCHMARK(BM_EngineStep);

void BM_BareBulletStep(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  // Only active objects get their bounds recomputed each step, which spares the sleeping static
  // pieces.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(btVector3(0, -9.81f, 0));
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::pair<btRigidBody*, size_t>> movers;
  std::vector<Piece> level = Level();
  auto pose = [](Vector3 p) { return btTransform(btQuaternion::getIdentity(), physics::ToBt(p)); };
  for (size_t i = 0; i < level.size(); ++i) {
    const Piece& p = level[i];
    // Bullet takes half extents: a 4 x 1 x 4 tile becomes 2 x 0.5 x 2.
    auto shape = std::make_unique<btBoxShape>(physics::ToBt(p.size * 0.5f));
    if (p.kinematic) {
      btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, shape.get());
      ci.m_startWorldTransform = pose(p.pos);
      auto body = std::make_unique<btRigidBody>(ci);
      body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      // A kinematic body that fell asleep would stop having its bounds refreshed.
      body->setActivationState(DISABLE_DEACTIVATION);
      // Kinematic movers meet triggers, as they do in the engine.
      world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
      movers.emplace_back(body.get(), i);
      objects.push_back(std::move(body));
    } else {
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(shape.get());
      obj->setWorldTransform(pose(p.pos));
      // Triggers still produce contacts, but the solver does not push anything away from them.
      obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      obj->setActivationState(ISLAND_SLEEPING);
      // The mask leaves out the static group, so tiles and triggers never form pairs with each
      // other.
      world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects.push_back(std::move(obj));
    }
    // Bodies hold only a raw pointer to their shape, so the shapes must outlive them.
    shapes.push_back(std::move(shape));
  }
  auto sphere = std::make_unique<btSphereShape>(0.5f);
  btVector3 inertia;
  sphere->calculateLocalInertia(1, inertia);
  btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, sphere.get(), inertia);
  ci.m_startWorldTransform = pose({0, 0.5f, 0});
  btRigidBody ball(ci);
  world.addRigidBody(&ball);
  int step = 0;
  // With zero substeps allowed, Bullet advances exactly one step of the given length, with no
  // accumulated time.
  for (int i = 0; i < 20; ++i) world.stepSimulation(kStep, 0, kStep);
  for (auto _ : state) {
    ++step;
    for (auto& [body, i] : movers)
      body->setWorldTransform(pose(MoverAt(level[i], static_cast<int>(i), step)));
    ball.setLinearVelocity(physics::ToBt(BallPush(step)));
    // Setting a velocity does not wake a sleeping body.
    ball.activate(true);
    world.stepSimulation(kStep, 0, kStep);
  }
  // The ball and the objects are destroyed before the world, which was declared earlier, so they
  // must leave it first.
  world.removeRigidBody(&ball);
  for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_BareBulletStep);

}  // namespace

BENCHMARK_MAIN();
