// One fixed physics step of a level-like world, through our layer and in Bullet alone.
//
// The level: 40 pillars (and, in a second run, 3,960 static boxes of scenery), 6 triggers, a plank
// on a hinge swinging to its stop, two loose halves, and a runner whose character controller moves
// every step (see level_layout.h).
//
// What is timed: one step's physics work, the runner's Move (what its OnPhysicsStep does) and
// PhysicsWorld::StepPhysics, called directly. Runtime::Frame is not timed: around the same step
// it walks every component for OnPhysicsStep, OnUpdate and OnLateUpdate and runs routines and
// destroys, which is the core loop's cost (bench_core) and would blur our layer's overhead
// against Bullet alone.
//
// Figures (counters, never asserted; targets in brackets):
//   median_us         median time per step through our layer [<= 30]
//   allocs_per_step   heap allocations per step through our layer, steady state [0]
//   bullet_median_us  median time per step of the same world in Bullet alone
//   ratio             median_us / bullet_median_us [<= 1.5]
//   *_enters          trigger overlaps started while timed, and *_plank_deg the plank's angle at
//                     the end: both worlds do the same work
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/physics/bullet_level.h"
#include "bench/physics/engine_level.h"
#include "bench/physics/level_layout.h"
#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"

namespace {

using physics_bench::BulletLevel;
using physics_bench::EngineLevel;
using physics_bench::kStepsPerCycle;

// Two walks along the row and back before timing: every pair has been met and the world's
// scratch buffers have grown to the most they hold (the last growth, four trigger events in one
// step, comes in the sixteenth cycle). Timed: about four more walks.
constexpr int kWarmCycles = 32;
constexpr int kTimedCycles = 60;

struct Samples {
  std::vector<double> us;
  std::uint64_t allocs = 0;

  double Median() {
    std::nth_element(us.begin(), us.begin() + static_cast<long>(us.size() / 2), us.end());
    return us[us.size() / 2];
  }
  double AllocsPerStep() const {
    return static_cast<double>(allocs) / static_cast<double>(us.size());
  }
};

// Runs one cycle of the level (recycled bodies, then kStepsPerCycle steps); returns its seconds.
template <class Level>
double RunCycle(Level& level, Samples* samples) {
  level.Recycle();
  double seconds = 0;
  for (int i = 0; i < kStepsPerCycle; ++i) {
    const std::uint64_t a0 = bench_support::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    level.Step();
    const auto t1 = std::chrono::steady_clock::now();
    const std::uint64_t a1 = bench_support::AllocationCount();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    seconds += s;
    if (samples) {
      samples->us.push_back(s * 1e6);
      samples->allocs += a1 - a0;
    }
  }
  return seconds;
}

// The two worlds run cycle by cycle in turn, so drift in the machine's speed touches both alike.
// The Time column is our layer's mean per step; the CPU column covers a whole cycle of both.
void BM_LevelStep(benchmark::State& state) {
  engine::Log::SetEcho(false);
  EngineLevel ours(static_cast<int>(state.range(0)));
  BulletLevel bullet(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmCycles; ++i) {
    RunCycle(ours, nullptr);
    RunCycle(bullet, nullptr);
  }
  const long oursEntersBefore = ours.TriggerEnters();
  const long bulletEntersBefore = bullet.TriggerEnters();
  Samples o, b;
  const auto capacity = static_cast<std::size_t>(state.max_iterations) * kStepsPerCycle;
  o.us.reserve(capacity);
  b.us.reserve(capacity);
  for (auto _ : state) {
    state.SetIterationTime(RunCycle(ours, &o) / kStepsPerCycle);
    RunCycle(bullet, &b);
  }
  const double oursMedian = o.Median();
  const double bulletMedian = b.Median();
  state.counters["median_us"] = oursMedian;
  state.counters["allocs_per_step"] = o.AllocsPerStep();
  state.counters["bullet_median_us"] = bulletMedian;
  state.counters["bullet_allocs_per_step"] = b.AllocsPerStep();
  state.counters["ratio"] = oursMedian / bulletMedian;
  state.counters["ours_enters"] = static_cast<double>(ours.TriggerEnters() - oursEntersBefore);
  state.counters["bullet_enters"] =
      static_cast<double>(bullet.TriggerEnters() - bulletEntersBefore);
  // Each cycle ends with the plank resting at its stop.
  state.counters["ours_plank_deg"] = ours.PlankAngle();
  state.counters["bullet_plank_deg"] = bullet.PlankAngle();
}
// The argument: static scenery boxes beside the row (0, then 4,000 static colliders in all).
BENCHMARK(BM_LevelStep)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kTimedCycles)
    ->Arg(0)
    ->Arg(physics_bench::kLargeScenery);

}  // namespace

BENCHMARK_MAIN();
