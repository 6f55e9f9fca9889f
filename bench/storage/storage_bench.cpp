// One int write and one int read on a real store file in the temp folder ($TMPDIR), plus opening
// the store as the game does at boot. A write costs the main thread its queueing; the writer
// thread's commit and disk sync are timed apart (BM_SetIntCommitted), and BM_SetIntPaced spaces
// writes the way a game does, so each one meets the writer busy with the one before.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/game/figures.h"
#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/storage/preference_store.h"

namespace {

using engine::PreferenceStore;

constexpr int kRepetitions = 5;
const char* const kGameKeys[] = {"NumberOfApples", "PlayerHighscore", "SelectedLevelIndex",
                                 "RespawnScore",   "HighGraphics",    "MusicHandler",
                                 "SoundHandler"};

class ScratchFile {
 public:
  ScratchFile() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("plankrun-bench-" + std::to_string(rd()));
    // A store holding what a played game holds.
    auto store = PreferenceStore::Open(File());
    for (const char* key : kGameKeys) store->SetInt(key, 1);
    store->SetString("PlayerLevelData", "213");
  }
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path File() const { return dir_ / PreferenceStore::kFileName; }

 private:
  std::filesystem::path dir_;
};

void CountAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench_support::AllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
}

void BM_SetInt(benchmark::State& state) {
  ScratchFile scratch;
  auto store = PreferenceStore::Open(scratch.File());
  int value = 0;
  const auto before = bench_support::AllocationCount();
  for (auto _ : state) {
    if (!store->SetInt("NumberOfApples", ++value)) state.SkipWithError("write failed");
    // Far faster than any game saves: let the writer catch up now and then, untimed.
    if (value % 1000 == 0) {
      state.PauseTiming();
      store->Flush();
      state.ResumeTiming();
    }
  }
  CountAllocations(state, before);
}

// Each write followed by Flush, which waits for the writer's commit and sync: the old cost.
void BM_SetIntCommitted(benchmark::State& state) {
  ScratchFile scratch;
  auto store = PreferenceStore::Open(scratch.File());
  int value = 0;
  for (auto _ : state) {
    store->SetInt("NumberOfApples", ++value);
    if (!store->Flush()) state.SkipWithError("commit failed");
  }
}

void BM_SetIntPaced(benchmark::State& state) {
  ScratchFile scratch;
  auto store = PreferenceStore::Open(scratch.File());
  store->SetInt("NumberOfApples", 0);
  std::vector<double> us;
  int value = 0;
  const auto before = bench_support::AllocationCount();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = store->SetInt("NumberOfApples", ++value);
    const auto t1 = std::chrono::steady_clock::now();
    if (!ok) state.SkipWithError("write failed");
    const double t = std::chrono::duration<double, std::micro>(t1 - t0).count();
    state.SetIterationTime(t * 1e-6);
    us.push_back(t);
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(state.range(0)));
    state.ResumeTiming();
  }
  CountAllocations(state, before);
  state.counters["median_us"] = bench_support::Median(us);
  state.counters["p99_us"] = bench_support::Quantile(us, 0.99);
  state.counters["max_us"] = bench_support::Quantile(us, 1.0);
}

void BM_GetInt(benchmark::State& state) {
  ScratchFile scratch;
  auto store = PreferenceStore::Open(scratch.File());
  const auto before = bench_support::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("NumberOfApples"));
  CountAllocations(state, before);
}

void BM_Open(benchmark::State& state) {
  ScratchFile scratch;
  for (auto _ : state) benchmark::DoNotOptimize(PreferenceStore::Open(scratch.File()));
}

BENCHMARK(BM_SetInt)->Repetitions(kRepetitions)->DisplayAggregatesOnly(true);
BENCHMARK(BM_SetIntCommitted)->Repetitions(kRepetitions)->DisplayAggregatesOnly(true);
// 300 µs apart: the writer is still committing the previous write; 16 ms: one save a frame.
BENCHMARK(BM_SetIntPaced)->Arg(300)->Arg(16000)->UseManualTime()->Iterations(1000);
BENCHMARK(BM_GetInt)->Repetitions(kRepetitions)->DisplayAggregatesOnly(true);
BENCHMARK(BM_Open)->Repetitions(kRepetitions)->DisplayAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
