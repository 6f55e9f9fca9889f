#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/engine_setup.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/platform/open_url.h"
#include "engine/render/window.h"
#include "engine/storage/preference_store.h"
#include "game/autoplay_bot.h"
#include "scenes/register_scenes.h"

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

bool LoadStartScene(engine::Runtime& rt, const std::string& scene) {
  char* end = nullptr;
  long index = std::strtol(scene.c_str(), &end, 10);
  if (!scene.empty() && end && *end == '\0') return rt.LoadSceneNow(static_cast<int>(index));
  return rt.LoadSceneNow(scene);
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

int RunGame(const AppOptions& options) {
  if (!options.tracePath.empty() && !engine::Trace::Open(options.tracePath)) return 1;
  TraceLog traceLog;
  engine::PreferenceStore::Install(options.dataDir.empty()
                                       ? engine::PreferenceStore::OpenInDataDir()
                                       : engine::PreferenceStore::OpenInDataDir(options.dataDir));
  engine::SetOpenUrlHeadless(options.headless);

  engine::RuntimeOptions ro;
  ro.seed = SeedFrom(options);
  engine::Runtime rt(ro);

  // A script or the bot drives input through the same backend a replay uses.
  std::unique_ptr<engine::InputBackend> input;
  engine::ScriptedInputBackend* script = nullptr;
  if (options.headless || options.autoplay || !options.inputScript.empty()) {
    auto scripted = std::make_unique<engine::ScriptedInputBackend>();
    script = scripted.get();
    if (!options.inputScript.empty() && !script->LoadFile(options.inputScript)) return 1;
    input = std::move(scripted);
  }
  AutoplayBot* bot = nullptr;
  if (options.autoplay)
    bot = &rt.AddSubsystem(std::make_unique<AutoplayBot>(rt, *script, options.skill, options.runs));
  EngineSetup setup;
  if (!InstallEngine(rt, !options.headless, std::move(input), setup)) {
    std::fprintf(stderr, "plankrun: cannot open a window (try --headless)\n");
    return 1;
  }
  RegisterScenes(rt);
  if (!LoadStartScene(rt, options.scene)) return 1;

  engine::Window* window = setup.window.get();
  long frame = 0;
  auto last = Clock::now();
  while (!options.frames || frame < *options.frames) {
    if (bot && bot->Finished()) break;
    float dt = options.dt.value_or(1.0f / 60.0f);
    if (window) {
      window->PumpEvents();
      if (window->QuitRequested()) break;
      auto now = Clock::now();
      if (window->IsMinimized()) {
        // Like a phone app in the background: no time passes and nothing is simulated.
        engine::Window::Wait(50);
        last = now;
        continue;
      }
      if (!options.dt)
        dt = std::min(std::chrono::duration<float>(now - last).count(), kMaxFrameSeconds);
      last = now;
      if (window->JustRestored()) dt = 0;
    }
    rt.Frame(dt);
    ++frame;
    if (window) {
      if (!options.screenshotPath.empty() && options.frames && frame == *options.frames &&
          !window->SaveScreenshot(options.screenshotPath))
        return 1;
      window->SwapBuffers();
    }
    if (options.reportFirstFrame && frame == 1) ReportFirstFrame(window);
  }
  if (bot) std::printf("%s\n", bot->Summary().c_str());
  engine::Trace::Close();
  return 0;
}

}  // namespace plankrun
