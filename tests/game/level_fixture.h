#pragma once
// A level of the real game, headless: the engine installed with a scripted finger, the local ad
// network installed as the app installs it, the scenes registered, and build index 2 loaded with
// a fixed seed. Helpers press and release, find the
// parts of the run and collect the game's trace events.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ad_network_install.h"
#include "app/engine_setup.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/core/math.h"
#include "engine/input/scripted_input_backend.h"
#include "game/autoplay_bot.h"
#include "game/level_handler.h"
#include "game/plank_script.h"
#include "game/player_script.h"
#include "scenes/scene_fader.h"
#include "tests/support/headless.h"

namespace plankrun {

class LevelTest : public testing_support::HeadlessTest {
 protected:
  static constexpr float kStep = 0.02f;  // one physics step per frame
  static constexpr int kLevelIndex = 2;
  static inline const engine::Vec2 kFinger{540.0f, 960.0f};
  // Frames a scene change takes behind the fade, at one physics step a frame.
  static constexpr int kFadeFrames = static_cast<int>(kFadeSeconds / kStep) + 2;

  LevelTest() : LevelTest(false) {}
  // With a bot, the autoplay bot (skill 1, one run) presses and releases the scripted finger.
  explicit LevelTest(bool withBot);
  ~LevelTest() override;

  // Loads the level; with `templates`, the track is built only from the pillar templates of
  // those names (the real prefabs, so a test can ask for a spike or a bonus pillar).
  void LoadLevel(std::uint64_t seed = 1, std::initializer_list<std::string_view> templates = {},
                 int buildIndex = kLevelIndex);
  // Runs the first frames, until the runner has arrived at the starting pillar.
  void StartRun();
  // Loads the level, waits for the rewarded video, loads the level again (so its Continue is
  // offered) and starts the run.
  void LoadLevelWithVideoReady();

  LevelHandler& Level();
  PlayerScript& Runner();
  PlankScript* ActivePlank();
  float PlankLength();                      // local z scale of the active plank
  float GrowthPerStep();                    // rate x scalingSpeed
  float HingeZ();                           // world z of the active plank's hinge
  engine::SceneObject& TrackPillar(int i);  // entry i of the track
  float PillarZ(int i) { return TrackPillar(i).GetTransform().Position().z; }
  float PillarWidth(int i);  // of the pillar's top, along the track
  // The first object tagged `tag` under `root` (itself included), active or not.
  static engine::SceneObject* FindTagged(engine::SceneObject& root, std::string_view tag);

  // Input lands on the next frame.
  void TouchDown(int finger = 0, engine::Vec2 at = kFinger);
  void TouchUp(int finger = 0, engine::Vec2 at = kFinger);
  // Presses and releases the named UI control at its centre, as a finger would; false when no
  // such active object is on screen.
  bool Tap(std::string_view name);
  void KeyDown();
  void KeyUp();
  // Holds one finger for `steps` physics steps, then lifts it; returns after the release frame.
  void HoldSteps(int steps);
  // Holds just long enough for the plank's tip to lie `reach` beyond its hinge.
  void HoldToReach(float reach);
  // The steps of growth that bring the tip nearest `reach`.
  int StepsToReach(float reach);

  void Step(int frames = 1) { RunFrames(frames, kStep); }
  template <class F>
  bool StepUntil(F condition, int maxFrames = 600) {
    return RunUntil(condition, maxFrames, kStep);
  }
  // Drops the active plank on the centre of the next pillar and runs until the runner arrives.
  bool CrossToNextPillar();
  // Lets the dropped plank settle: until it lands or the run ends, then a few frames more.
  void WaitForOutcome(int settleFrames = 30);

  engine::ScriptedInputBackend& Script() { return *script_; }
  AutoplayBot* Bot() { return bot_; }
  std::int64_t NextFrame() { return Rt().GetTime().frameCount + 1; }

  // Trace events seen so far, of one name.
  std::vector<nlohmann::json> Events(std::string_view name);
  int Count(std::string_view name);

 private:
  static void OnTrace(void* self, const nlohmann::json& line);
  static void ResetRunStatics();

  engine::ScriptedInputBackend* script_ = nullptr;
  AutoplayBot* bot_ = nullptr;
  EngineSetup setup_;
  std::optional<AdNetworkInstall> ads_;
  std::vector<nlohmann::json> trace_;
  std::map<std::string, int, std::less<>> counts_;
};

}  // namespace plankrun
