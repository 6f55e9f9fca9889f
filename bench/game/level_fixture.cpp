#include "bench/game/level_fixture.h"

#include <limits>
#include <random>
#include <string>

#include "bench/game/child_process.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/storage/preference_store.h"
#include "flow/saved_data.h"
#include "game/autoplay_bot.h"
#include "scenes/register_scenes.h"

namespace bench_support {
namespace {

// Two of these bracket the engine's subsystems, so the physics world's step falls between them.
class StepClock : public engine::Subsystem {
 public:
  StepClock(std::int64_t& total, bool opens) : total_(total), opens_(opens) {}
  void StepPhysics(float) override {
    if (opens_)
      total_ -= SteadyNowNs();
    else
      total_ += SteadyNowNs();
  }

 private:
  std::int64_t& total_;
  bool opens_;
};

}  // namespace

LevelFixture::LevelFixture(const LevelFixtureOptions& options) {
  dataDir_ = std::filesystem::temp_directory_path() /
             ("plankrun-bench-" + std::to_string(std::random_device{}()));
  engine::PreferenceStore::Install(engine::PreferenceStore::OpenInDataDir(dataDir_));
  if (options.highGraphics)
    plankrun::SaveInt(plankrun::keys::kHighGraphics,
                      *options.highGraphics ? plankrun::kSettingOn : plankrun::kSettingOff);
  engine::RuntimeOptions ro;
  ro.seed = options.seed;
  rt_ = std::make_unique<engine::Runtime>(ro);
  auto input = std::make_unique<engine::ScriptedInputBackend>();
  rt_->AddSubsystem(std::make_unique<plankrun::AutoplayBot>(*rt_, *input, options.skill,
                                                            std::numeric_limits<int>::max()));
  static std::int64_t physicsNs = 0;
  physicsNs = 0;
  if (options.timePhysicsWorld) {
    physicsNs_ = &physicsNs;
    rt_->AddSubsystem(std::make_unique<StepClock>(physicsNs, true));
  }
  if (!plankrun::InstallEngine(*rt_, options.windowed, std::move(input), setup_)) return;
  if (options.timePhysicsWorld) rt_->AddSubsystem(std::make_unique<StepClock>(physicsNs, false));
  plankrun::RegisterScenes(*rt_);
  ok_ = options.scene < 0 || rt_->LoadSceneNow(options.scene);
}

LevelFixture::~LevelFixture() {
  rt_.reset();  // the scene goes before the window and its GL context
  setup_.window.reset();
  engine::PreferenceStore::Install(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

std::int64_t LevelFixture::TakePhysicsWorldNs() {
  if (!physicsNs_) return 0;
  const std::int64_t t = *physicsNs_;
  *physicsNs_ = 0;
  return t;
}

}  // namespace bench_support
