// Peak resident memory of the game binary itself playing a level headless with the bot, read
// from the kernel (wait4's ru_maxrss) by this parent process.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/game/child_process.h"

namespace {

constexpr const char* kFrames = "18000";  // five minutes of play at 60 fps

void BM_HeadlessPeakMemory(benchmark::State& state) {
  bench_support::ChildRun run;
  for (auto _ : state) {
    run = bench_support::RunGameOnFreshData(
        PLANKRUN_EXE,
        {"--headless", "--scene", "2", "--autoplay", "--seed", "1", "--frames", kFrames});
    state.SetIterationTime(static_cast<double>(run.exitNs - run.spawnNs) * 1e-9);
  }
  if (!run.started || run.exitCode != 0) {
    state.SkipWithError(("plankrun failed, exit " + std::to_string(run.exitCode)).c_str());
    return;
  }
  state.counters["peak_rss_mb"] = static_cast<double>(run.maxRssKb) / 1024.0;
  state.counters["cpu_s"] = run.cpuSeconds;
}
BENCHMARK(BM_HeadlessPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
