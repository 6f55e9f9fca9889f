#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ad_network_install.h"
#include "app/engine_setup.h"
#include "app/heap_upkeep.h"
#ifdef __EMSCRIPTEN__
#include "engine/backends/web/main_loop.h"
#include "engine/backends/web/page.h"
#include "engine/backends/web/page_events.h"
#else
#include "app/sample_promo_server.h"
#endif
#include "engine/backends/sdl_gles/window.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/platform/open_url.h"
#include "engine/storage/data_dir_lock.h"
#include "engine/storage/preference_store.h"
#include "flow/saved_data.h"
#include "game/autoplay_bot.h"
#include "promo/promo_services.h"
#include "scenes/register_scenes.h"
#include "scenes/services.h"
#include "sdk/analytics_local/durable_analytics.h"

namespace plankrun {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kMaxFrameSeconds = 0.1f;  // a stall is not replayed as one long step

std::uint64_t SeedFrom(const AppOptions& o) {
  if (o.seed != 0) return o.seed;
  return static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
}

// For start-up benchmarks: the parent compares this with its own clock taken before the spawn.
void ReportFirstFrame(engine::Window* window) {
  if (window) window->Finish();  // the pixels are really there, not just queued
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
  std::printf("first_frame_ns %lld\n", static_cast<long long>(ns.count()));
  std::fflush(stdout);
}

#ifdef __EMSCRIPTEN__
// The page's own server serves the bundled sample beside the game.
struct SamplePromoServer {
  bool Start(const char*) { return true; }
  std::string CatalogueUrl() const { return engine::web::PageOrigin() + "/promo/catalogue.json"; }
};
#endif

// The catalogue the services use: the one asked for, none, or the bundled sample served locally.
void SetUpPromotion(const std::string& promoUrl, SamplePromoServer& sample) {
  if (promoUrl == "none") {
    SetPromoCatalogueUrl("");
  } else if (!promoUrl.empty()) {
    SetPromoCatalogueUrl(promoUrl);
  } else if (sample.Start(PLANKRUN_PROMO_SAMPLE_DIR)) {
    SetPromoCatalogueUrl(sample.CatalogueUrl());
  }
}

std::string ListScenes(const engine::Runtime& rt) {
  std::string list;
  for (const engine::SceneEntry& scene : rt.Scenes())
    list += "  " + std::to_string(scene.buildIndex) + "  " + scene.name + "\n";
  return list;
}

bool LoadStartScene(engine::Runtime& rt, const std::string& scene) {
  char* end = nullptr;
  long index = std::strtol(scene.c_str(), &end, 10);
  const bool byIndex = !scene.empty() && end && *end == '\0';
  const engine::SceneEntry* entry =
      byIndex ? rt.FindScene(static_cast<int>(index)) : rt.FindScene(scene);
  if (!entry) {
    std::fprintf(stderr, "plankrun: no scene '%s'; the scenes are:\n%s", scene.c_str(),
                 ListScenes(rt).c_str());
    return false;
  }
  // The boot scene makes the services; a game started elsewhere gets them first.
  if (entry->buildIndex != 0) EnsureServices(rt);
  return rt.LoadSceneNow(entry->buildIndex);
}

class TraceLog {
 public:
  TraceLog() {
    if (engine::Trace::Enabled())
      id_ = engine::Log::AddSink([](engine::LogLevel level, std::string_view line) {
        engine::Trace::Event("log", {{"level", level == engine::LogLevel::Error ? "error" : "info"},
                                     {"text", std::string(line)}});
      });
  }
  ~TraceLog() {
    if (id_) engine::Log::RemoveSink(id_);
  }

 private:
  int id_ = 0;
};

}  // namespace

std::string SceneList() {
  engine::Runtime rt;
  RegisterScenes(rt);
  return ListScenes(rt);
}

int RunGame(const AppOptions& options) {
  if (!options.tracePath.empty() && !engine::Trace::Open(options.tracePath)) return 1;
  TraceLog traceLog;
  // Two games on one folder would each save their own count over the other's.
  const std::filesystem::path dataDir = options.dataDir.empty()
                                            ? engine::PreferenceStore::DefaultDataDir()
                                            : std::filesystem::path(options.dataDir);
  std::string lockError;
  const auto dataLock = engine::DataDirLock::Acquire(dataDir, lockError);
  if (!dataLock) {
    engine::Log::Error("plankrun: " + lockError);
    engine::Trace::Close();
    return 1;
  }
  engine::PreferenceStore::Install(engine::PreferenceStore::OpenInDataDir(dataDir));
  engine::SetOpenUrlHeadless(options.headless);
  sdk::DurableAnalytics::Options analytics;
  analytics.dataDir = dataDir;
  analytics.collectorUrl = options.analyticsUrl;
  sdk::InstallAnalytics(std::make_unique<sdk::DurableAnalytics>(std::move(analytics)));

  engine::RuntimeOptions ro;
  ro.seed = SeedFrom(options);
  engine::Runtime rt(ro);

  // A script or the bot drives input through the same backend a replay uses.
  std::unique_ptr<engine::InputBackend> input;
  engine::ScriptedInputBackend* script = nullptr;
  if (options.headless || options.autoplay || !options.inputScript.empty()) {
    auto scripted = std::make_unique<engine::ScriptedInputBackend>();
    script = scripted.get();
    // A script that cannot be read is a bad option, like the others (the log says why).
    if (!options.inputScript.empty() && !script->LoadFile(options.inputScript)) return 2;
    input = std::move(scripted);
  }
  AutoplayBot* bot = nullptr;
  if (options.autoplay)
    bot = &rt.AddSubsystem(std::make_unique<AutoplayBot>(rt, *script, options.skill, options.runs));
  rt.AddSubsystem(std::make_unique<HeapTrimAfterLoad>(rt));
  EngineSetup setup;
  engine::WindowOptions windowOptions;
  windowOptions.width = options.windowWidth;
  windowOptions.height = options.windowHeight;
  windowOptions.capFrames = !options.uncapped;
#ifdef __EMSCRIPTEN__
  windowOptions.capFrames = false;  // the browser calls each frame at the display's rate
  windowOptions.vsync = false;
#endif
  std::string windowError;
  if (!InstallEngine(rt, !options.headless, std::move(input), setup, windowOptions, &windowError)) {
    // The window has already said why on the log.
    if (windowError.empty()) std::fprintf(stderr, "plankrun: cannot open a window\n");
    return 1;
  }
  SamplePromoServer samplePromo;
  SetUpPromotion(options.promoUrl, samplePromo);
  // Gone before the runtime: the network's stage lives in it.
  AdNetworkInstall ads(rt, sdk::ads::AdFillFromName(options.ads).value_or(sdk::ads::AdFill::Fill),
                       options.headless);
  RegisterScenes(rt);
  // The bot plays levels, not menus: without a scene it starts at the first level.
  const std::string start = !options.scene.empty()
                                ? options.scene
                                : std::to_string(options.autoplay ? LevelBuildIndex(0) : 0);
  if (!LoadStartScene(rt, start)) return 1;

  engine::Window* window = setup.window.get();
  long frame = 0;
  auto last = Clock::now();
  int status = 0;
  // One frame; false once the game should end.
  auto step = [&]() -> bool {
    if (options.frames && frame >= *options.frames) return false;
    if (bot && bot->Finished()) return false;
    float dt = options.dt.value_or(1.0f / 60.0f);
    if (window) {
      window->PumpEvents();
      if (window->QuitRequested()) return false;
      auto now = Clock::now();
      if (window->IsMinimized()) {
        // Like a phone app in the background: no time passes and nothing is simulated.
#ifndef __EMSCRIPTEN__
        engine::Window::Wait(50);
#endif
        last = now;
        return true;
      }
      if (!options.dt)
        dt = std::min(std::chrono::duration<float>(now - last).count(), kMaxFrameSeconds);
      last = now;
      if (window->JustRestored()) dt = 0;
    }
    rt.Frame(dt);
    ++frame;
    if (rt.QuitRequested()) {
#ifdef __EMSCRIPTEN__
      engine::web::LeavePage();  // a page cannot close itself; the player goes back instead
#endif
      return false;
    }
    if (window) {
      if (!options.screenshotPath.empty() && options.frames && frame == *options.frames &&
          !window->SaveScreenshot(options.screenshotPath)) {
        status = 1;
        return false;
      }
      window->SwapBuffers();
    }
    if (options.reportFirstFrame && frame == 1) ReportFirstFrame(window);
    return true;
  };
#ifdef __EMSCRIPTEN__
  engine::web::RunMainLoop(step);
#else
  while (step()) {
  }
#endif
  if (status) return status;
  if (bot) std::printf("%s\n", bot->Summary().c_str());
  sdk::InstallAnalytics(nullptr);  // stops the uploader; what it did not send stays queued
  if (!engine::Trace::Close()) {
    std::fprintf(stderr, "plankrun: the trace %s is incomplete: a write failed\n",
                 options.tracePath.c_str());
    return 1;
  }
  return 0;
}

}  // namespace plankrun
