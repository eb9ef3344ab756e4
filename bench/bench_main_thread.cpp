// The main-thread queue: posts per second from 1, 4 and 8 threads, and the drain's cost per call,
// each beside a plain mutex-and-vector queue (append under the lock; the drain swaps the vector
// out under the lock and runs it) measured the same way in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/engine.h"
#include "services/hub/main_thread.h"

namespace {

constexpr int kDrainBatch = 1000;

// The baseline: one vector and one lock.
struct MutexVectorQueue {
  std::mutex lock;
  std::vector<std::function<void()>> calls;
  void Post(std::function<void()> f) {
    std::lock_guard<std::mutex> hold(lock);
    calls.push_back(std::move(f));
  }
  void Drain() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> hold(lock);
      now.swap(calls);
    }
    for (auto& f : now) f();
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock);
    calls.clear();
    calls.shrink_to_fit();
  }
};

MutexVectorQueue g_baseline;

// A fresh runtime with a started queue component: the queue's lists are empty afterwards.
void FreshQueue() {
  engine::Runtime::Reset();
  engine::GameObject::Create("MainThread")->AddComponent<MainThread>();
  engine::Runtime::Get().Tick(1.0f / 60.0f);
}

void BM_PostMainThread(benchmark::State& state) {
  if (state.thread_index() == 0) FreshQueue();
  std::atomic<int>* sink = nullptr;
  for (auto _ : state) MainThread::Call([sink] { benchmark::DoNotOptimize(sink); });
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) engine::Runtime::Reset();
}

void BM_PostMutexVector(benchmark::State& state) {
  if (state.thread_index() == 0) g_baseline.Clear();
  std::atomic<int>* sink = nullptr;
  for (auto _ : state) g_baseline.Post([sink] { benchmark::DoNotOptimize(sink); });
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) g_baseline.Clear();
}

// Posting benchmarks run a fixed number of posts per thread so the pending lists stay bounded.
#define POSTING(fn) \
  BENCHMARK(fn)->Threads(1)->Threads(4)->Threads(8)->Iterations(200000)->UseRealTime()
POSTING(BM_PostMainThread);
POSTING(BM_PostMutexVector);

// One frame that drains kDrainBatch parameterless calls; items are calls, so the time per item
// is the drain's cost per call (the frame's own cost spread over the batch).
void BM_DrainMainThread(benchmark::State& state) {
  FreshQueue();
  auto& rt = engine::Runtime::Get();
  long ran = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kDrainBatch; ++i) MainThread::Call([&ran] { ++ran; });
    state.ResumeTiming();
    rt.Tick(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * kDrainBatch);
  engine::Runtime::Reset();
}
BENCHMARK(BM_DrainMainThread);

// The same frame, with the baseline drained in it.
void BM_DrainMutexVector(benchmark::State& state) {
  FreshQueue();
  auto& rt = engine::Runtime::Get();
  long ran = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kDrainBatch; ++i) g_baseline.Post([&ran] { ++ran; });
    state.ResumeTiming();
    rt.Tick(1.0f / 60.0f);
    g_baseline.Drain();
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * kDrainBatch);
  engine::Runtime::Reset();
}
BENCHMARK(BM_DrainMutexVector);

}  // namespace

BENCHMARK_MAIN();
