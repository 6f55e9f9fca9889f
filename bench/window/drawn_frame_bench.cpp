// A level during autoplay drawn for real under the offscreen driver, at a fixed 60 fps frame time:
// CPU time per drawn frame, draw calls per frame, and the peak resident memory of the game binary
// playing in a window (read by this parent process from wait4's ru_maxrss).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/game/child_process.h"
#include "bench/game/figures.h"
#include "bench/game/level_fixture.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace {

using bench_support::Median;
using bench_support::Quantile;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;      // past the uploads and the first pillars
constexpr int kMeasuredFrames = 1800;  // half a minute of play

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// main_cpu_us: the game's thread in Frame() (logic, physics, gathering and GL submission);
// with_swap_cpu_us adds the swap; all_threads_cpu_us also counts the driver's rasteriser
// threads, which stand in for a GPU here.
void BM_DrawnLevelFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The argument: the high-graphics switch (1: on, post-processing drawn; 0: off, as a player's
  // first launch leaves it).
  const bool high = state.range(0) != 0;
  bench_support::LevelFixture level({.windowed = true, .highGraphics = high});
  engine::Window* window = level.Window();
  if (!level.Ok() || !window) {
    state.SkipWithError("no window or no level");
    return;
  }
  engine::Runtime& rt = level.Runtime();
  engine::Renderer* renderer = engine::Renderer::Of(rt);
  for (int i = 0; i < kWarmUpFrames; ++i) {
    window->PumpEvents();
    rt.Frame(kFrame);
    window->SwapBuffers();
  }
  std::vector<double> mainCpu, withSwap, allThreads, wall, drawCalls;
  for (auto _ : state) {
    window->PumpEvents();
    const std::int64_t w0 = bench_support::SteadyNowNs();
    const double c0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    rt.Frame(kFrame);
    const double c1 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    window->SwapBuffers();
    const double c2 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double p2 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const std::int64_t w2 = bench_support::SteadyNowNs();
    state.SetIterationTime(c1 - c0);
    mainCpu.push_back((c1 - c0) * 1e6);
    withSwap.push_back((c2 - c0) * 1e6);
    allThreads.push_back((p2 - p0) * 1e6);
    wall.push_back(static_cast<double>(w2 - w0) * 1e-3);
    drawCalls.push_back(renderer->Stats().drawCalls);
  }
  state.counters["high_graphics"] = high ? 1 : 0;
  state.counters["main_cpu_median_us"] = Median(mainCpu);
  state.counters["main_cpu_p90_us"] = Quantile(mainCpu, 0.9);
  state.counters["with_swap_cpu_median_us"] = Median(withSwap);
  state.counters["all_threads_cpu_median_us"] = Median(allThreads);
  state.counters["wall_median_us"] = Median(wall);
  state.counters["draw_calls_median"] = Median(drawCalls);
  state.counters["draw_calls_max"] = Quantile(drawCalls, 1.0);
}
BENCHMARK(BM_DrawnLevelFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames)
    ->ArgName("high_graphics")
    ->Arg(0)
    ->Arg(1);

void BM_WindowedPeakMemory(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  bench_support::ChildRun run;
  for (auto _ : state) {
    run = bench_support::RunGameOnFreshData(
        PLANKRUN_EXE, {"--scene", "2", "--autoplay", "--seed", "1", "--dt", "0.0166667", "--frames",
                       "3600", "--uncapped"});
    state.SetIterationTime(static_cast<double>(run.exitNs - run.spawnNs) * 1e-9);
  }
  if (!run.started || run.exitCode != 0)
    return state.SkipWithError(("plankrun failed, exit " + std::to_string(run.exitCode)).c_str());
  state.counters["peak_rss_mb"] = static_cast<double>(run.maxRssKb) / 1024.0;
}
BENCHMARK(BM_WindowedPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
