// Loading and replaying a long input script, as the autoplay bot does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/input/scripted_input_backend.h"

namespace {

// A run of taps and holds: `frames` frames with an event every few of them.
std::string LongScript(int frames) {
  std::string text = "# generated\n";
  for (int f = 1; f < frames; f += 4) {
    text += std::to_string(f) + " touch-down 0 540 960\n";
    text += std::to_string(f + 2) + " touch-move 0 545 970\n";
    text += std::to_string(f + 3) + " touch-up 0 545 970\n";
  }
  return text;
}

void BM_ParseScript(benchmark::State& state) {
  const std::string text = LongScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::ScriptedInputBackend backend;
    benchmark::DoNotOptimize(backend.Parse(text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseScript)->Arg(36000)->Unit(benchmark::kMillisecond);  // ten minutes at 60 fps

// A million `click` lines (12 MB, under the 16 MiB a script may hold) in no frame order, so each
// event lands among the ones before it.
std::string ManyClicks(int lines) {
  std::string text;
  std::uint32_t x = 1;
  for (int i = 0; i < lines; ++i) {
    x = x * 1664525u + 1013904223u;
    text += std::to_string(1 + x % 100000) + " click 540 960\n";
  }
  return text;
}

void BM_ParseClicks(benchmark::State& state) {
  const std::string text = ManyClicks(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::ScriptedInputBackend backend;
    benchmark::DoNotOptimize(backend.Parse(text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseClicks)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReplayFrame(benchmark::State& state) {
  constexpr int kFrames = 36000;
  engine::ScriptedInputBackend backend;
  backend.Parse(LongScript(kFrames));
  engine::InputState frame;
  int polled = 0;
  for (auto _ : state) {
    backend.Poll(frame);  // without a runtime, each poll is the next frame
    benchmark::DoNotOptimize(frame);
    if (++polled == kFrames) {
      state.PauseTiming();
      backend.Parse(LongScript(kFrames));
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
