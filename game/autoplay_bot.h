#pragma once
// Plays the level through the real input path: it presses and releases a finger as a player
// would, holding for as long as the gap to the next pillar's centre asks. Skill 1 aims exactly;
// lower skill adds a random error to the hold. After a game over it retries the level.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/subsystem.h"

namespace engine {
class Runtime;
class ScriptedInputBackend;
}  // namespace engine

namespace plankrun {

struct RunResult {
  int score = 0;
  int apples = 0;
  int pillars = 0;
};

class AutoplayBot : public engine::Subsystem {
 public:
  static constexpr float kSettleSeconds = 0.35f;  // pause on a pillar before pressing
  static constexpr float kRetrySeconds = 1.0f;    // pause on the game-over screen
  static constexpr float kMaxAimError = 6.0f;     // world units of error at skill 0

  // The bot pushes its touches into `input`, which must be the runtime's input backend.
  AutoplayBot(engine::Runtime& rt, engine::ScriptedInputBackend& input, float skill, int runs);

  void PollInput() override;  // runs before the input system polls, so its touches land this frame

  bool Finished() const { return static_cast<int>(results_.size()) >= runs_; }
  const std::vector<RunResult>& Results() const { return results_; }
  std::string Summary() const;

 private:
  void EndRun();
  float AimError();
  std::optional<engine::Vec2> PressPoint() const;  // none: every spot lies under a control

  engine::Runtime& rt_;
  engine::ScriptedInputBackend& input_;
  float skill_;
  int runs_;
  std::vector<RunResult> results_;
  bool holding_ = false;
  engine::Vec2 finger_{0};  // where the current press went down
  float target_ = 0;
  double standingSince_ = -1;
  double gameOverAt_ = -1;
  bool retrying_ = false;  // the retry is asked for; the fade is running
  // Held as references, not addresses: a retried level's plank can be built where an old one
  // was, and must still count as new.
  engine::Ref<engine::SceneObject> plankSeen_;  // the plank last pressed for, to press once
  engine::Ref<engine::SceneObject> plankHeld_;  // the active plank, to count arrivals
  int arrivals_ = 0;                            // in the current run, the start included
  bool started_ = false;
  int applesAtStart_ = 0;  // the apple count when the current run began
};

}  // namespace plankrun
