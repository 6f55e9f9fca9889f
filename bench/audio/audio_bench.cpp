// How long the game's generated sounds take to build at start, and what mixing costs on the
// audio thread (which must never allocate).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

namespace {

template <std::shared_ptr<engine::AudioClip> (*Make)()>
void BM_GenerateClip(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    auto clip = Make();
    seconds = clip->Length();
    benchmark::DoNotOptimize(clip);
  }
  state.counters["clip_seconds"] = seconds;
}
BENCHMARK(BM_GenerateClip<engine::synth::ButtonClick>)
    ->Name("Synth/ButtonClick")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateClip<engine::synth::MenuMusic>)
    ->Name("Synth/MenuMusic")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateClip<engine::synth::LevelMusic>)
    ->Name("Synth/LevelMusic")
    ->Unit(benchmark::kMillisecond);

// One device buffer with every voice busy, at 48 kHz, half of them resampled from 44.1 kHz.
void BM_MixerRender(benchmark::State& state) {
  constexpr int kFrames = 1024;
  const int voices = static_cast<int>(state.range(0));
  engine::Mixer mixer(48000);
  std::vector<float> clip(48000 * 2);
  for (std::size_t i = 0; i < clip.size(); ++i)
    clip[i] = static_cast<float>(i % 100) / 100.0f - 0.5f;
  std::uint64_t seq = 0;
  for (int v = 0; v < voices; ++v) {
    engine::MixerCommand c;
    c.type = engine::MixerCommand::Type::Play;
    c.voice = static_cast<std::uint8_t>(v);
    c.samples = clip.data();
    c.channels = static_cast<std::uint8_t>(1 + v % 2);
    c.frames = static_cast<std::uint32_t>(clip.size() / c.channels);
    c.sampleRate = v % 2 ? 44100 : 48000;
    c.loop = true;
    c.gain = 0.1f;
    c.seq = ++seq;
    mixer.Submit(c);
  }
  std::vector<float> out(kFrames * 2);
  mixer.Render(out.data(), kFrames);
  const auto allocationsBefore = bench_support::AllocationCount();
  for (auto _ : state) {
    mixer.Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocations"] =
      static_cast<double>(bench_support::AllocationCount() - allocationsBefore);
  // Share of the buffer's real-time duration spent mixing, per iteration.
  state.counters["buffer_ms"] = 1000.0 * kFrames / 48000;
}
BENCHMARK(BM_MixerRender)->Arg(4)->Arg(engine::Mixer::kMaxVoices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
