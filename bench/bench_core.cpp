// One frame of the engine core with many behaviours and many pending timed calls.
#include <benchmark/benchmark.h>

// The counting operator new below pairs with free() on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <cstdlib>
#include <new>

#include "engine/core/engine.h"

namespace {

// Counts heap allocations so a steady-state frame can be checked to allocate nothing.
size_t g_allocs = 0;

class Spinner : public engine::Behaviour {
 public:
  float angle = 0;
  void Reflect(engine::Reflector& r) override { r.m("Tick", &Spinner::Tick); }
  void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
  void Tick() { angle = 0; }
};

// Times steady-state frames and reports the heap allocations each one makes.
void MeasureFrames(benchmark::State& state) {
  auto& rt = engine::Runtime::Get();
  rt.Run(3);
  size_t before = g_allocs;
  for (auto _ : state) rt.Tick(1.0f / 60.0f);
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocs - before) / static_cast<double>(state.iterations());
  engine::Runtime::Reset();
}

void BM_FrameBehaviours(benchmark::State& state) {
  engine::Runtime::Reset();
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject::Create("s")->AddComponent<Spinner>();
  }
  MeasureFrames(state);
}
BENCHMARK(BM_FrameBehaviours)->Arg(1000)->Arg(10000);

void BM_FramePendingTimedCalls(benchmark::State& state) {
  engine::Runtime::Reset();
  auto* s = engine::GameObject::Create("s")->AddComponent<Spinner>();
  for (int i = 0; i < state.range(0); ++i) s->CallLater("Tick", 1e6f + static_cast<float>(i));
  MeasureFrames(state);
}
BENCHMARK(BM_FramePendingTimedCalls)->Arg(1000);

}  // namespace

void* operator new(size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
