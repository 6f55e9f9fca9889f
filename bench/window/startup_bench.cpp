// Time from process start to the first drawn frame under the offscreen driver: the game binary
// (`--report-first-frame`, which waits for the GPU before reading the clock) started as a player
// starts it, at the boot scene, and started straight into a level, beside a bare SDL2 + OpenGL ES
// window measured the same way. Each is spawned several times, interleaved;
// the clock starts just before the spawn in this process. The game opens an audio device and the
// bare window does not, so the game is also timed with SDL's dummy audio driver: on a machine
// with no sound device, probing for one is most of the difference.
// The plain launches find Mesa's shader cache warm (every launch after the first puts it there);
// the game is also launched with the cache off (`MESA_SHADER_CACHE_DISABLE=true`), a player's very
// first start, where the software driver compiles every program and state its first frame meets:
// `*_cold_ratio` is that first frame against the warm one. The level starts two ways: `game_*` on
// a fresh data folder, where high graphics reads as on, so its first frame draws the
// post-processing passes; `game_off_*` on a folder whose high-graphics switch is off, as a
// player's first launch leaves it (the main menu turns it off). The bare window drawing a
// triangle with one and with three small programs (`bare_1_program_*`, `bare_3_programs_*`) is
// the floor of those ratios for a frame that draws with that many programs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "bench/game/child_process.h"
#include "bench/game/figures.h"
#include "engine/storage/preference_store.h"
#include "flow/saved_data.h"

namespace {

constexpr int kLaunches = 9;

// Milliseconds from spawn to the child's first frame, or -1 when it reported none.
double FirstFrameMs(const std::vector<std::string>& argv,
                    const std::vector<std::string>& env = {}) {
  const bench_support::ChildRun run = bench_support::RunChild(argv, env);
  const std::int64_t at = bench_support::FindValue(run.out, "first_frame_ns");
  if (!run.started || run.exitCode != 0 || at < 0) return -1;
  return static_cast<double>(at - run.spawnNs) * 1e-6;
}

// The level's first frame, started on the given data folder.
std::vector<std::string> LevelArgs(const char* dataDir) {
  return {PLANKRUN_EXE,
          "--scene",
          "2",
          "--autoplay",
          "--seed",
          "1",
          "--dt",
          "0.0166667",
          "--frames",
          "1",
          "--data-dir",
          dataDir,
          "--report-first-frame"};
}

// Stores the high-graphics switch as off in the folder, as the main menu does on a first launch.
bool StoreHighGraphicsOff(const char* dataDir) {
  auto store = engine::PreferenceStore::OpenInDataDir(dataDir);
  if (!store) return false;
  engine::PreferenceStore::Install(std::move(store));
  plankrun::SaveInt(plankrun::keys::kHighGraphics, plankrun::kSettingOff);
  engine::PreferenceStore::Install(nullptr);
  return true;
}

void BM_TimeToFirstFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  char dir[] = "/tmp/plankrun-bench-XXXXXX";
  char offDir[] = "/tmp/plankrun-bench-XXXXXX";
  if (!mkdtemp(dir) || !mkdtemp(offDir) || !StoreHighGraphicsOff(offDir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::vector<std::string> game = LevelArgs(dir), gameOff = LevelArgs(offDir);
  const std::vector<std::string> boot{PLANKRUN_EXE, "--frames", "1",
                                      "--data-dir", dir,        "--report-first-frame"};
  const std::vector<std::string> bare{BARE_WINDOW_EXE};
  const std::vector<std::string> bareOne{BARE_WINDOW_EXE, "--programs", "1"},
      bareThree{BARE_WINDOW_EXE, "--programs", "3"};
  const std::vector<std::string> coldCache{"MESA_SHADER_CACHE_DISABLE=true"};
  std::vector<double> bootMs, bootSilentMs, bootColdMs, gameMs, silentMs, gameColdMs, gameOffMs,
      gameOffColdMs, bareMs, oneMs, oneColdMs, threeMs, threeColdMs;
  for (auto _ : state) {
    for (int i = 0; i < kLaunches; ++i) {
      bootMs.push_back(FirstFrameMs(boot));
      bootSilentMs.push_back(FirstFrameMs(boot, {"SDL_AUDIODRIVER=dummy"}));
      bootColdMs.push_back(FirstFrameMs(boot, coldCache));
      gameMs.push_back(FirstFrameMs(game));
      silentMs.push_back(FirstFrameMs(game, {"SDL_AUDIODRIVER=dummy"}));
      gameColdMs.push_back(FirstFrameMs(game, coldCache));
      gameOffMs.push_back(FirstFrameMs(gameOff));
      gameOffColdMs.push_back(FirstFrameMs(gameOff, coldCache));
      bareMs.push_back(FirstFrameMs(bare));
      oneMs.push_back(FirstFrameMs(bareOne));
      oneColdMs.push_back(FirstFrameMs(bareOne, coldCache));
      threeMs.push_back(FirstFrameMs(bareThree));
      threeColdMs.push_back(FirstFrameMs(bareThree, coldCache));
    }
  }
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(offDir);
  for (const auto* samples : {&bootMs, &bootSilentMs, &bootColdMs, &gameMs, &silentMs, &gameColdMs,
                              &gameOffMs, &gameOffColdMs})
    for (double ms : *samples)
      if (ms < 0) return state.SkipWithError("plankrun reported no first frame");
  for (const auto* samples : {&bareMs, &oneMs, &oneColdMs, &threeMs, &threeColdMs})
    for (double ms : *samples)
      if (ms < 0) return state.SkipWithError("the bare window reported no first frame");
  const double g = bench_support::Median(gameMs), b = bench_support::Median(bareMs);
  const double boot0 = bench_support::Median(bootMs),
               bootSilent = bench_support::Median(bootSilentMs);
  state.counters["boot_median_ms"] = boot0;
  state.counters["boot_ratio"] = boot0 / b;
  state.counters["boot_dummy_audio_ratio"] = bootSilent / b;
  const double bootCold = bench_support::Median(bootColdMs);
  state.counters["boot_cold_median_ms"] = bootCold;
  state.counters["boot_cold_ratio"] = bootCold / boot0;
  state.counters["game_median_ms"] = g;
  state.counters["game_min_ms"] = bench_support::Quantile(gameMs, 0);
  const double gameCold = bench_support::Median(gameColdMs);
  state.counters["game_cold_median_ms"] = gameCold;
  state.counters["game_cold_ratio"] = gameCold / g;
  const double off = bench_support::Median(gameOffMs),
               offCold = bench_support::Median(gameOffColdMs);
  state.counters["game_off_median_ms"] = off;
  state.counters["game_off_cold_median_ms"] = offCold;
  state.counters["game_off_cold_ratio"] = offCold / off;
  const double s = bench_support::Median(silentMs);
  state.counters["game_dummy_audio_median_ms"] = s;
  state.counters["ratio_dummy_audio"] = s / b;
  state.counters["bare_median_ms"] = b;
  state.counters["bare_min_ms"] = bench_support::Quantile(bareMs, 0);
  state.counters["ratio"] = g / b;
  // The least a first frame drawing with one or three programs costs, warm and cold.
  for (const auto& [key, warmMs, coldMs] :
       {std::tuple{"bare_1_program", &oneMs, &oneColdMs},
        std::tuple{"bare_3_programs", &threeMs, &threeColdMs}}) {
    const double warm = bench_support::Median(*warmMs), cold = bench_support::Median(*coldMs);
    state.counters[std::string(key) + "_median_ms"] = warm;
    state.counters[std::string(key) + "_cold_median_ms"] = cold;
    state.counters[std::string(key) + "_cold_ratio"] = cold / warm;
  }
}
BENCHMARK(BM_TimeToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
