// Cost per frame of running tweens against the floor: a bare loop doing the same easing
// arithmetic on plain arrays. Also counts heap allocations per frame (goal: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

// Counting replacements of the global allocation functions (malloc and free underneath, which
// GCC's inlining check mistakes for a mismatch).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocs{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

// Tween times spread over 0.5..2 s so that legs end on different frames.
float TimeOf(int i) { return 0.5f + static_cast<float>(i % 16) * 0.1f; }
Vector3 TargetOf(int i) { return {static_cast<float>(i % 7), static_cast<float>(i % 5), 3.0f}; }

void RunningTweens(benchmark::State& state, Ease ease) {
  const int n = static_cast<int>(state.range(0));
  Runtime::Reset();
  for (int i = 0; i < n; ++i) {
    GameObject* g = GameObject::Create("t");
    Vector3 to = TargetOf(i);
    Tween::MoveTo(g, {{"x", to.x},
                      {"y", to.y},
                      {"z", to.z},
                      {"time", TimeOf(i)},
                      {"islocal", true},
                      {"easetype", ease},
                      {"looptype", LoopType::PingPong}});
  }
  Runtime::Get().Tick(kDt);  // every tween starts
  TweenSystem& tweens = TweenSystem::Get();
  long allocs = g_allocs.load();
  for (auto _ : state) tweens.AfterRoutines(kDt);
  allocs = g_allocs.load() - allocs;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  Runtime::Reset();
}

// The same arithmetic on plain arrays: clock, ping-pong legs, ease, interpolation, store.
void Floor(benchmark::State& state, Ease ease) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Vector3> start(n), end(n), out(n);
  std::vector<double> clock(n, 0.0);
  std::vector<float> time(n);
  std::vector<unsigned char> reverse(n, 0);
  for (int i = 0; i < n; ++i) {
    end[i] = TargetOf(i);
    time[i] = TimeOf(i);
  }
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      clock[i] += kDt;
      double t = time[i];
      if (clock[i] >= t) {
        double legs = std::floor(clock[i] / t);
        clock[i] -= legs * t;
        if (std::fmod(legs, 2.0) == 1.0) reverse[i] ^= 1;
      }
      float v = static_cast<float>(clock[i] / t);
      float f = EaseValue(ease, reverse[i] ? 1 - v : v);
      out[i] = start[i] + (end[i] - start[i]) * f;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void BM_Tweens_OutExpo(benchmark::State& s) { RunningTweens(s, Ease::OutExpo); }
void BM_Floor_OutExpo(benchmark::State& s) { Floor(s, Ease::OutExpo); }
void BM_Tweens_Linear(benchmark::State& s) { RunningTweens(s, Ease::Linear); }
void BM_Floor_Linear(benchmark::State& s) { Floor(s, Ease::Linear); }

BENCHMARK(BM_Tweens_OutExpo)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Floor_OutExpo)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Tweens_Linear)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Floor_Linear)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
