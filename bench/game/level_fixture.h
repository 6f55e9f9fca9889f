#pragma once
// A level played by the autoplay bot, put together the way the game's executable does it:
// scripted input fed by the bot, the engine's subsystems, the registered scenes, a preference
// store on a real file in a fresh temporary folder (so saves cost what they cost the game).
// Headless (null renderer and audio) or in a real window.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/engine_setup.h"
#include "engine/core/runtime.h"

namespace engine {
class Window;
}

namespace bench_support {

struct LevelFixtureOptions {
  bool windowed = false;
  int scene = 2;  // loaded at once; < 0: none, the caller loads
  std::uint64_t seed = 1;
  float skill = 1.0f;
  bool timePhysicsWorld = false;  // clock the physics world's whole step (see PhysicsWorldNs)
  // The player's "high graphics" switch (post-processing), stored before the level loads; unset,
  // a fresh data folder reads it as on, while a player's first launch turns it off.
  std::optional<bool> highGraphics = std::nullopt;
};

class LevelFixture {
 public:
  explicit LevelFixture(const LevelFixtureOptions& options);
  ~LevelFixture();

  bool Ok() const { return ok_; }
  engine::Runtime& Runtime() { return *rt_; }
  engine::Window* Window() { return setup_.window.get(); }
  // Nanoseconds in the subsystems' physics steps (the world's step) since the last call.
  std::int64_t TakePhysicsWorldNs();

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::Runtime> rt_;
  plankrun::EngineSetup setup_;
  std::int64_t* physicsNs_ = nullptr;
  bool ok_ = false;
};

}  // namespace bench_support
