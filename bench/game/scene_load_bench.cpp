// Loading the level scene headless: the build alone, the build plus the first frame (where the
// level's starts lay the first pillars, so the level is ready to play), and a retry's reload of
// the level over itself (tear-down included). The very first load of a process is shown apart.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game/child_process.h"
#include "bench/game/figures.h"
#include "bench/game/level_fixture.h"
#include "engine/core/log.h"

namespace {

using bench_support::Median;
using bench_support::SteadyNowNs;

constexpr int kLevel = 2;
constexpr int kBoot = 0;
constexpr float kFrame = 1.0f / 60.0f;

void BM_LevelSceneLoad(benchmark::State& state) {
  engine::Log::SetEcho(false);
  bench_support::LevelFixture level({.scene = -1});
  engine::Runtime& rt = level.Runtime();
  if (!rt.LoadSceneNow(kBoot)) {
    state.SkipWithError("no boot scene");
    return;
  }
  double firstLoadUs = -1;
  std::size_t levelObjects = 0;
  std::vector<double> buildUs, readyUs, reloadUs;
  for (auto _ : state) {
    const std::int64_t t0 = SteadyNowNs();
    rt.LoadSceneNow(kLevel);
    const std::int64_t t1 = SteadyNowNs();
    rt.Frame(kFrame);
    const std::int64_t t2 = SteadyNowNs();
    levelObjects = rt.ObjectCount();
    rt.LoadSceneNow(kLevel);
    rt.Frame(kFrame);
    const std::int64_t t3 = SteadyNowNs();
    rt.LoadSceneNow(kBoot);
    state.SetIterationTime(static_cast<double>(t2 - t0) * 1e-9);
    if (firstLoadUs < 0) firstLoadUs = static_cast<double>(t2 - t0) * 1e-3;
    buildUs.push_back(static_cast<double>(t1 - t0) * 1e-3);
    readyUs.push_back(static_cast<double>(t2 - t0) * 1e-3);
    reloadUs.push_back(static_cast<double>(t3 - t2) * 1e-3);
  }
  state.counters["build_median_us"] = Median(buildUs);
  state.counters["ready_median_us"] = Median(readyUs);
  state.counters["reload_median_us"] = Median(reloadUs);
  state.counters["first_ready_us"] = firstLoadUs;
  state.counters["level_objects"] = static_cast<double>(levelObjects);
}
BENCHMARK(BM_LevelSceneLoad)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
