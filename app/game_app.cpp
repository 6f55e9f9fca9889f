#include "app/game_app.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "scenes/register_scenes.h"

namespace plankrun {
namespace {

std::uint64_t SeedFrom(const AppOptions& o) {
  if (o.seed != 0) return o.seed;
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

bool LoadStartScene(engine::Runtime& rt, const std::string& scene) {
  char* end = nullptr;
  long index = std::strtol(scene.c_str(), &end, 10);
  if (!scene.empty() && end && *end == '\0') return rt.LoadSceneNow(static_cast<int>(index));
  return rt.LoadSceneNow(scene);
}

}  // namespace

int RunGame(const AppOptions& options) {
  if (!options.tracePath.empty() && !engine::Trace::Open(options.tracePath)) return 1;
  engine::RuntimeOptions ro;
  ro.seed = SeedFrom(options);
  engine::Runtime rt(ro);
  int traceSink = 0;
  if (engine::Trace::Enabled())
    traceSink = engine::Log::AddSink([](engine::LogLevel level, std::string_view line) {
      engine::Trace::Event("log", {{"level", level == engine::LogLevel::Error ? "error" : "info"},
                                   {"text", std::string(line)}});
    });
  RegisterScenes(rt);
  if (!LoadStartScene(rt, options.scene)) return 1;

  long frame = 0;
  while (!options.frames || frame < *options.frames) {
    rt.Frame(options.dt);
    ++frame;
  }
  if (traceSink) engine::Log::RemoveSink(traceSink);
  engine::Trace::Close();
  return 0;
}

}  // namespace plankrun
