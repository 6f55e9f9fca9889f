// A level during autoplay (skill 1, fixed seed), headless at a 60 fps frame time: the whole frame
// (logic and physics, null renderer) beside Bullet's own stepping of the same bodies in the same
// frames, and the heap allocations of frames that create or destroy nothing (the scene's object
// and component counts do not move): operator new, and every C heap block, since Bullet
// allocates with malloc.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/game/bullet_step_timer.h"
#include "bench/game/child_process.h"
#include "bench/game/figures.h"
#include "bench/game/level_fixture.h"
#include "bench/game/malloc_counter.h"
#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

using bench_support::LevelFixture;
using bench_support::Median;
using bench_support::Quantile;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;      // past the first pillars and the starts
constexpr int kMeasuredFrames = 20000;  // about five and a half minutes of play
// Steady frames from here on allocate nothing on the main thread: Bullet's arrays have grown.
constexpr int kSettledFrame = 1000;

struct FrameRecord {
  double us = 0;
  std::uint64_t allocs = 0;       // operator new
  std::uint64_t mallocs = 0;      // every C heap block, Bullet's included (operator new counts too)
  std::uint64_t mainMallocs = 0;  // those of the main thread alone
  bool steady = false;            // nothing created or destroyed, no scene load
};

// The active components by address, sorted; taken outside the timed part of a frame.
std::vector<engine::Component*> ActiveComponents(const engine::Runtime& rt) {
  std::vector<engine::Component*> all = rt.FindAllActive<engine::Component>();
  std::sort(all.begin(), all.end());
  return all;
}

// One frame, with what it allocated and whether anything was created or destroyed: the counts
// alone miss a frame that makes one object and removes another, so the components are compared.
FrameRecord TimedFrame(engine::Runtime& rt) {
  const std::size_t objects = rt.ObjectCount(), components = rt.ComponentCount();
  const int scene = rt.ActiveSceneIndex();
  const std::vector<engine::Component*> before = ActiveComponents(rt);
  const std::uint64_t a0 = bench_support::AllocationCount();
  const std::uint64_t m0 = bench_support::MallocCount();
  const std::uint64_t t0m = bench_support::ThreadMallocCount();
  const std::int64_t t0 = bench_support::SteadyNowNs();
  rt.Frame(kFrame);
  const std::int64_t t1 = bench_support::SteadyNowNs();
  FrameRecord r;
  r.allocs = bench_support::AllocationCount() - a0;
  r.mallocs = bench_support::MallocCount() - m0;
  r.mainMallocs = bench_support::ThreadMallocCount() - t0m;
  r.us = static_cast<double>(t1 - t0) * 1e-3;
  r.steady = rt.ObjectCount() == objects && rt.ComponentCount() == components &&
             rt.ActiveSceneIndex() == scene && !rt.SceneLoadPending() &&
             ActiveComponents(rt) == before;
  return r;
}

void BM_LevelFrameAutoplay(benchmark::State& state) {
  engine::Log::SetEcho(false);
  LevelFixture level({});
  if (!level.Ok()) {
    state.SkipWithError("the level did not load");
    return;
  }
  engine::Runtime& rt = level.Runtime();
  for (int i = 0; i < kWarmUpFrames; ++i) rt.Frame(kFrame);

  std::vector<double> times;
  times.reserve(kMeasuredFrames);
  std::uint64_t steadyFrames = 0, steadyAllocs = 0, worstSteady = 0, allAllocs = 0;
  std::uint64_t steadyMallocs = 0, worstSteadyMallocs = 0, steadyFramesWithMalloc = 0;
  std::uint64_t steadyMainMallocs = 0, steadyFramesWithMainMalloc = 0;
  std::uint64_t settledMainMallocs = 0, lastMainMallocFrame = 0;
  std::uint64_t frame = kWarmUpFrames;
  for (auto _ : state) {
    ++frame;
    const FrameRecord r = TimedFrame(rt);
    state.SetIterationTime(r.us * 1e-6);
    times.push_back(r.us);
    allAllocs += r.allocs;
    if (r.steady) {
      ++steadyFrames;
      steadyAllocs += r.allocs;
      worstSteady = std::max(worstSteady, r.allocs);
      steadyMallocs += r.mallocs;
      worstSteadyMallocs = std::max(worstSteadyMallocs, r.mallocs);
      if (r.mallocs) ++steadyFramesWithMalloc;
      steadyMainMallocs += r.mainMallocs;
      if (r.mainMallocs) ++steadyFramesWithMainMalloc;
      if (r.mainMallocs) lastMainMallocFrame = frame;
      if (frame > kSettledFrame) settledMainMallocs += r.mainMallocs;
    }
  }
  const auto frames = static_cast<double>(times.size());
  state.counters["median_us"] = Median(times);
  state.counters["p90_us"] = Quantile(times, 0.9);
  state.counters["max_us"] = Quantile(times, 1.0);
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["steady_allocs_per_frame"] =
      steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0;
  state.counters["steady_allocs_worst"] = static_cast<double>(worstSteady);
  state.counters["steady_mallocs_per_frame"] =
      steadyFrames ? static_cast<double>(steadyMallocs) / static_cast<double>(steadyFrames) : 0;
  state.counters["steady_mallocs_worst"] = static_cast<double>(worstSteadyMallocs);
  state.counters["steady_frames_with_malloc"] = static_cast<double>(steadyFramesWithMalloc);
  state.counters["steady_main_mallocs"] = static_cast<double>(steadyMainMallocs);
  state.counters["steady_frames_with_main_malloc"] =
      static_cast<double>(steadyFramesWithMainMalloc);
  state.counters["steady_main_mallocs_after_1000"] = static_cast<double>(settledMainMallocs);
  state.counters["last_steady_main_malloc_frame"] = static_cast<double>(lastMainMallocFrame);
  state.counters["worst_over_median"] = Quantile(times, 1.0) / std::max(Median(times), 1e-9);
  state.counters["allocs_per_frame_all"] = static_cast<double>(allAllocs) / frames;
}
BENCHMARK(BM_LevelFrameAutoplay)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);

// The same run with Bullet's step clocked: the physics library alone, the engine's physics world
// around it (sync, write-back, trigger delivery), and the whole frame for the ratio.
void BM_BulletAloneSameRun(benchmark::State& state) {
  engine::Log::SetEcho(false);
  LevelFixture level({.timePhysicsWorld = true});
  if (!level.Ok()) {
    state.SkipWithError("the level did not load");
    return;
  }
  engine::Runtime& rt = level.Runtime();
  bench_support::BulletStepTimer bullet;
  for (int i = 0; i < kWarmUpFrames; ++i) rt.Frame(kFrame);
  bullet.Take();
  level.TakePhysicsWorldNs();

  std::vector<double> frameUs, bulletUs, worldUs;
  std::vector<double> steppedFrameUs, steppedBulletUs;  // frames with exactly one physics step
  for (auto _ : state) {
    const FrameRecord r = TimedFrame(rt);
    const double b = static_cast<double>(bullet.Take()) * 1e-3;
    const double w = static_cast<double>(level.TakePhysicsWorldNs()) * 1e-3;
    state.SetIterationTime(b * 1e-6);
    frameUs.push_back(r.us);
    bulletUs.push_back(b);
    worldUs.push_back(w);
    if (rt.PhysicsStepsLastFrame() == 1) {
      steppedFrameUs.push_back(r.us);
      steppedBulletUs.push_back(b);
    }
  }
  const double medianFrame = Median(frameUs), medianBullet = Median(bulletUs);
  state.counters["frame_median_us"] = medianFrame;
  state.counters["bullet_median_us"] = medianBullet;
  state.counters["world_step_median_us"] = Median(worldUs);
  state.counters["ratio_median"] = medianBullet > 0 ? medianFrame / medianBullet : 0;
  state.counters["ratio_total"] = bench_support::Sum(frameUs) / bench_support::Sum(bulletUs);
  state.counters["ratio_one_step_frames"] =
      Median(steppedFrameUs) / std::max(Median(steppedBulletUs), 1e-9);
}
BENCHMARK(BM_BulletAloneSameRun)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);

}  // namespace
