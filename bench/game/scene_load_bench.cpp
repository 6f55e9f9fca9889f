// Loading the level scene headless: the build alone, the build plus the first frame (where the
// level's starts lay the first pillars, so the level is ready to play), and a retry's reload of
// the level over itself (tear-down included). The very first load of a process is shown apart.
// Likewise the main menu's and the level selection's loads from the boot scene, and a level
// selection page change (the arrow's handler and the frame after it). Each also counts the
// main thread's allocations per frame over the frames that follow a load or a page change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/game/child_process.h"
#include "bench/game/figures.h"
#include "bench/game/level_fixture.h"
#include "bench/game/malloc_counter.h"
#include "engine/core/log.h"
#include "menus/level_selection_ui_handler.h"
#include "scenes/level_selection_scene.h"
#include "scenes/main_menu_scene.h"

namespace {

using bench_support::Median;
using bench_support::SteadyNowNs;

constexpr int kLevel = 2;
constexpr int kBoot = 0;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 30;  // after a load, before allocations are counted
constexpr int kCountedFrames = 60;

// Main-thread allocations per frame over kCountedFrames frames, after kSettleFrames more.
double AllocationsPerFrame(engine::Runtime& rt) {
  for (int i = 0; i < kSettleFrames; ++i) rt.Frame(kFrame);
  const std::uint64_t before = bench_support::ThreadMallocCount();
  for (int i = 0; i < kCountedFrames; ++i) rt.Frame(kFrame);
  return static_cast<double>(bench_support::ThreadMallocCount() - before) / kCountedFrames;
}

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

// A menu scene's load from the boot scene, through its first frame (its starts build the screen).
void BM_MenuSceneLoad(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const int scene = static_cast<int>(state.range(0));
  bench_support::LevelFixture level({.scene = -1});
  engine::Runtime& rt = level.Runtime();
  if (!rt.LoadSceneNow(kBoot)) {
    state.SkipWithError("no boot scene");
    return;
  }
  double firstLoadUs = -1;
  std::vector<double> readyUs;
  for (auto _ : state) {
    const std::int64_t t0 = SteadyNowNs();
    rt.LoadSceneNow(scene);
    rt.Frame(kFrame);
    const std::int64_t t1 = SteadyNowNs();
    state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
    if (firstLoadUs < 0) firstLoadUs = static_cast<double>(t1 - t0) * 1e-3;
    readyUs.push_back(static_cast<double>(t1 - t0) * 1e-3);
    rt.LoadSceneNow(kBoot);
  }
  rt.LoadSceneNow(scene);
  rt.Frame(kFrame);
  state.counters["allocs_per_frame_after"] = AllocationsPerFrame(rt);
  state.counters["ready_median_us"] = Median(readyUs);
  state.counters["first_ready_us"] = firstLoadUs;
  state.counters["objects"] = static_cast<double>(rt.ObjectCount());
}
BENCHMARK(BM_MenuSceneLoad)
    ->ArgName("main_menu")
    ->Arg(plankrun::kMainMenuBuildIndex)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);
BENCHMARK(BM_MenuSceneLoad)
    ->ArgName("level_selection")
    ->Arg(plankrun::kLevelSelectionBuildIndex)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);

// A level selection page change: the arrow's handler puts the next environment on screen, and
// the frame after it shows it. Walks right to the last page and back left, over and over.
void BM_LevelSelectionPageChange(benchmark::State& state) {
  engine::Log::SetEcho(false);
  bench_support::LevelFixture level({.scene = -1});
  engine::Runtime& rt = level.Runtime();
  if (!rt.LoadSceneNow(plankrun::kLevelSelectionBuildIndex)) {
    state.SkipWithError("no level selection scene");
    return;
  }
  rt.Frame(kFrame);
  auto* ui = rt.FindFirstActive<plankrun::LevelSelectionUIHandler>();
  if (!ui) {
    state.SkipWithError("no level selection handler");
    return;
  }
  for (int i = 0; i < kSettleFrames; ++i) rt.Frame(kFrame);
  const char* side = "Right";
  std::vector<double> changeUs;
  double allocsAfter = 0;
  for (auto _ : state) {
    const int before = ui->IndexOfLevel();
    const std::int64_t t0 = SteadyNowNs();
    ui->LevelChangerBtn(side);
    rt.Frame(kFrame);
    const std::int64_t t1 = SteadyNowNs();
    state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
    changeUs.push_back(static_cast<double>(t1 - t0) * 1e-3);
    if (ui->IndexOfLevel() == before) {  // at the end of the row: turn back, untimed
      side = side[0] == 'R' ? "Left" : "Right";
      changeUs.pop_back();
    }
    allocsAfter = std::max(allocsAfter, AllocationsPerFrame(rt));
  }
  state.counters["change_median_us"] = Median(changeUs);
  state.counters["change_worst_us"] = bench_support::Quantile(changeUs, 1.0);
  state.counters["worst_allocs_per_frame_after"] = allocsAfter;
}
BENCHMARK(BM_LevelSelectionPageChange)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60);

}  // namespace
