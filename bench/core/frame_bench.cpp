// One frame over 1,000 scene objects, each with a component that has an update hook.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void OnUpdate() override { angle += 90.0f * engine::Time::Delta(); }
};

void BM_FrameOver1000Objects(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Runtime rt;
  for (int i = 0; i < 1000; ++i) rt.CreateObject("o").AddComponent<Spinner>();
  for (int i = 0; i < 10; ++i) rt.Frame(1.0f / 60.0f);  // past the starts, into steady state
  std::uint64_t frames = 0;
  const std::uint64_t before = bench_support::AllocationCount();
  for (auto _ : state) {
    rt.Frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameOver1000Objects)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
