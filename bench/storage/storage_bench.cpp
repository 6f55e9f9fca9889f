// One int write (committed, synced) and one int read on a real store file in the temp folder
// ($TMPDIR), plus opening the store as the game does at boot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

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
  }
  CountAllocations(state, before);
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
