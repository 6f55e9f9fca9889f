// The main menu, the level selection and a level's game-over panel drawn for real under the
// offscreen driver, the way the game runs them: the services object with the ad canvas, the local
// ad network's banner and the promotion bubble fed by the sample catalogue on loopback, with high
// graphics (post-processing) off and on, as the argument and the counter high_graphics say. Each
// screen is measured once the banner and the bubble are on it: main-thread CPU per drawn frame,
// draw calls and GL objects created per frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/ad_network_install.h"
#include "app/engine_setup.h"
#include "app/sample_promo_server.h"
#include "bench/game/figures.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/storage/preference_store.h"
#include "flow/saved_data.h"
#include "game/level_handler.h"
#include "promo/load_ads.h"
#include "promo/promo_services.h"
#include "scenes/level_selection_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/register_scenes.h"
#include "scenes/services.h"
#include "sdk/ads_local/local_ad_network.h"

namespace {

using bench_support::Median;
using bench_support::Quantile;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxWaitFrames = 1200;   // the banner fills in a few hundred ms, the bubble after 2 s
constexpr int kSettleFrames = 60;      // past the fade and the first uploads of what just appeared
constexpr int kMeasuredFrames = 1200;  // 20 s on the screen

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The game as app/game_app.cpp puts it together in a window, on a new data folder.
class ScreenFixture {
 public:
  explicit ScreenFixture(bool highGraphics) {
    engine::Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    dataDir_ = std::filesystem::temp_directory_path() /
               ("plankrun-screens-" + std::to_string(std::random_device{}()));
    engine::PreferenceStore::Install(engine::PreferenceStore::OpenInDataDir(dataDir_));
    // A returning player's folder with the setting chosen: on a fresh one the main menu's first
    // launch would turn high graphics off while the other screens read it as on.
    plankrun::ApplyFirstLaunchDefaults();
    plankrun::SaveInt(plankrun::keys::kHighGraphics,
                      highGraphics ? plankrun::kSettingOn : plankrun::kSettingOff);
    rt_ = std::make_unique<engine::Runtime>();
    if (!plankrun::InstallEngine(*rt_, true, nullptr, setup_)) return;
    if (!promo_.Start(PLANKRUN_PROMO_SAMPLE_DIR)) return;
    plankrun::SetPromoCatalogueUrl(promo_.CatalogueUrl());
    ads_ = std::make_unique<plankrun::AdNetworkInstall>(*rt_, sdk::ads::AdFill::Fill, false);
    plankrun::RegisterScenes(*rt_);
    plankrun::EnsureServices(*rt_);
    ok_ = true;
  }
  ~ScreenFixture() {
    ads_.reset();
    rt_.reset();  // the scene goes before the window and its GL context
    setup_.window.reset();
    plankrun::SetPromoCatalogueUrl("");
    engine::PreferenceStore::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  bool Ok() const { return ok_; }
  engine::Runtime& Rt() { return *rt_; }
  void Frame() {
    setup_.window->PumpEvents();
    rt_->Frame(kFrame);
    setup_.window->SwapBuffers();
  }
  bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < kMaxWaitFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  static bool BannerShown() {
    auto* network =
        dynamic_cast<sdk::ads::LocalAdNetwork*>(sdk::ads::AdsSdk::CurrentShared().get());
    return network && network->VisibleBanner();
  }
  static bool BubbleShown() {
    plankrun::LoadAds* promo = plankrun::LoadAds::Instance();
    return promo && promo->MoreGame && promo->MoreGame->ActiveInHierarchy();
  }

  // Runs the screen until the bubble (and the banner, where the screen has one) shows, then
  // measures its drawn frames.
  void Measure(benchmark::State& state, bool banner) {
    const auto shown = [banner] { return BubbleShown() && (!banner || BannerShown()); };
    if (!StepUntil(shown)) return state.SkipWithError("the banner or the bubble never showed");
    for (int i = 0; i < kSettleFrames; ++i) Frame();
    engine::Renderer* renderer = engine::Renderer::Of(*rt_);
    std::vector<double> mainCpu, withSwap, drawCalls, glObjects;
    for (auto _ : state) {
      setup_.window->PumpEvents();
      const double c0 = ThreadCpuSeconds();
      rt_->Frame(kFrame);
      const double c1 = ThreadCpuSeconds();
      setup_.window->SwapBuffers();
      const double c2 = ThreadCpuSeconds();
      state.SetIterationTime(c1 - c0);
      mainCpu.push_back((c1 - c0) * 1e6);
      withSwap.push_back((c2 - c0) * 1e6);
      drawCalls.push_back(renderer->Stats().drawCalls);
      glObjects.push_back(renderer->Stats().glObjectsCreated);
    }
    if (!shown()) return state.SkipWithError("the banner or the bubble went away");
    state.counters["high_graphics"] =
        plankrun::LoadInt(plankrun::keys::kHighGraphics) == plankrun::kSettingOn;
    state.counters["main_cpu_median_us"] = Median(mainCpu);
    state.counters["main_cpu_p90_us"] = Quantile(mainCpu, 0.9);
    state.counters["with_swap_cpu_median_us"] = Median(withSwap);
    state.counters["draw_calls_median"] = Median(drawCalls);
    state.counters["draw_calls_max"] = Quantile(drawCalls, 1.0);
    state.counters["gl_objects_per_frame"] = bench_support::Sum(glObjects) / mainCpu.size();
  }

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::Runtime> rt_;
  plankrun::EngineSetup setup_;
  plankrun::SamplePromoServer promo_;
  std::unique_ptr<plankrun::AdNetworkInstall> ads_;
  bool ok_ = false;
};

// The argument: the high-graphics switch (1: on, post-processing drawn; 0: off).
bool HighGraphics(const benchmark::State& state) {
  return state.range(0) != 0;
}

void MeasureScene(benchmark::State& state, int buildIndex, bool banner) {
  ScreenFixture game(HighGraphics(state));
  if (!game.Ok() || !game.Rt().LoadSceneNow(buildIndex))
    return state.SkipWithError("no window or no scene");
  game.Measure(state, banner);
}

void BM_DrawnMainMenuFrame(benchmark::State& state) {
  MeasureScene(state, plankrun::kMainMenuBuildIndex, true);
}
BENCHMARK(BM_DrawnMainMenuFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames)
    ->ArgName("high_graphics")
    ->Arg(0)
    ->Arg(1);

// The game hides the banner on the way into the level selection, so only the bubble floats there.
void BM_DrawnLevelSelectionFrame(benchmark::State& state) {
  MeasureScene(state, plankrun::kLevelSelectionBuildIndex, false);
}
BENCHMARK(BM_DrawnLevelSelectionFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames)
    ->ArgName("high_graphics")
    ->Arg(0)
    ->Arg(1);

// The first level's run ended at once: the game-over panel over the level still drawn behind it.
void BM_DrawnGameOverFrame(benchmark::State& state) {
  ScreenFixture game(HighGraphics(state));
  if (!game.Ok() || !game.Rt().LoadSceneNow(plankrun::LevelBuildIndex(0)))
    return state.SkipWithError("no window or no level");
  for (int i = 0; i < 30; ++i) game.Frame();
  plankrun::LevelHandler* level = plankrun::LevelHandler::Instance.Get();
  if (!level) return state.SkipWithError("no level handler");
  level->GameOver();
  game.Measure(state, true);
}
BENCHMARK(BM_DrawnGameOverFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames)
    ->ArgName("high_graphics")
    ->Arg(0)
    ->Arg(1);

}  // namespace

BENCHMARK_MAIN();
