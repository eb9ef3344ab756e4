// One frame of the busiest level, the obstacle test level with every mover, sphere, row, hammer
// and spinner running and a ball rolling through, and how the frame splits between the obstacle
// code (their timed and repeating calls and their tweens) and the physics step.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/engine.h"
#include "engine/physics/internal.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t).count();
}

// Two probes around the physics world and the tweens in the runtime's system order: the gaps
// between them are the physics steps, the calls by name (after the last step, before the
// tweens) and the tweens.
struct Split {
  double physics = 0, calls = 0, tweens = 0;
  Clock::time_point mark, fixedStart, tweenStart;
};

struct First final : EngineSystem {
  Split* s;
  explicit First(Split* split) : s(split) {}
  void BeforeFrame() override { s->mark = Clock::now(); }
  void FixedStep(float) override { s->fixedStart = Clock::now(); }
  void AfterRoutines(float) override {
    s->calls += Since(s->mark);
    s->tweenStart = Clock::now();
  }
};

struct Last final : EngineSystem {
  Split* s;
  explicit Last(Split* split) : s(split) {}
  void FixedStep(float) override {
    s->physics += Since(s->fixedStart);
    s->mark = Clock::now();
  }
  void AfterRoutines(float) override { s->tweens += Since(s->tweenStart); }
};

void BM_ObstacleLevelFrame(benchmark::State& state) {
  Runtime::Reset();
  Runtime& rt = Runtime::Get();
  static Split split;
  static First first(&split);
  static Last last(&split);
  EngineSystem* world = &physics::World::Get();
  EngineSystem* tweens = &TweenSystem::Get();
  for (EngineSystem* s :
       {static_cast<EngineSystem*>(&first), world, tweens, static_cast<EngineSystem*>(&last)})
    rt.RemoveSystem(s);
  for (EngineSystem* s :
       {static_cast<EngineSystem*>(&first), world, tweens, static_cast<EngineSystem*>(&last)})
    rt.AddSystem(s);

  SceneFiles::Forget();
  GameObject* level = Instantiate(SceneFiles::PrefabTemplate("Level4"));
  GameObject* ball = GameObject::Create("Ball");
  ball->SetTag("Player");
  ball->transform().SetPosition({0, 0.6f, -2});
  ball->AddComponent<SphereCollider>();
  auto* body = ball->AddComponent<Rigidbody>();
  rt.Run(600);  // ten seconds: every piece has started moving
  body->SetVelocity({0, 0, 6});
  split = {};
  Clock::time_point start = Clock::now();
  for (auto _ : state) rt.Tick(1.0f / 60.0f);
  double frame = Since(start);
  double n = static_cast<double>(state.iterations());
  state.counters["physics_ns"] = split.physics / n;
  state.counters["obstacle_calls_ns"] = split.calls / n;
  state.counters["obstacle_tweens_ns"] = split.tweens / n;
  // Shares of the whole frame; the rest is the runtime's own frame work and other systems.
  state.counters["obstacle_share"] = frame > 0 ? (split.calls + split.tweens) / frame : 0;
  state.counters["physics_share"] = frame > 0 ? split.physics / frame : 0;
  state.counters["tweens_running"] = static_cast<double>(TweenSystem::Get().size());
  benchmark::DoNotOptimize(level);
  Runtime::Reset();
}
BENCHMARK(BM_ObstacleLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
