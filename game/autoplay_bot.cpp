#include "game/autoplay_bot.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/ui/ui_system.h"
#include "flow/saved_data.h"
#include "game/level_handler.h"
#include "game/level_ui_handler.h"
#include "game/plank_script.h"
#include "game/player_script.h"

namespace plankrun {

AutoplayBot::AutoplayBot(engine::Runtime& rt, engine::ScriptedInputBackend& input, float skill,
                         int runs)
    : rt_(rt), input_(input), skill_(std::clamp(skill, 0.0f, 1.0f)), runs_(std::max(1, runs)) {}

float AutoplayBot::AimError() {
  const float spread = (1.0f - skill_) * kMaxAimError;
  return engine::Random::Global().Range(-spread, spread);
}

void AutoplayBot::PollInput() {
  LevelHandler* level = LevelHandler::Instance.Get();
  if (!level || Finished()) return;
  if (!started_) {
    // Apples are saved as they are collected: the stored count is where the first run starts.
    started_ = true;
    applesAtStart_ = LoadInt(keys::kNumberOfApples);
  }
  const double now = rt_.GetTime().now;
  const std::int64_t frame = rt_.GetTime().frameCount;
  const engine::Vec2 finger = finger_;

  // Each arrival hands the runner a new plank; the first is the starting pillar's own. Once the
  // run is over the ended level's plank is not counted: the next run's first plank may take its
  // place in memory, and counting the old one then would depend on the allocator.
  const bool runOver = level->RunEnded() && gameOverAt_ >= 0;
  if (engine::SceneObject* active = level->activePlank.Get();
      active && active != plankHeld_ && !runOver) {
    plankHeld_ = active;
    ++arrivals_;
  }

  if (level->RunEnded()) {
    if (holding_) {
      input_.Push(frame, engine::ScriptEvent::TouchUp(0, finger));
      holding_ = false;
    }
    if (gameOverAt_ < 0) {
      gameOverAt_ = now;
      EndRun();
    } else if (now - gameOverAt_ >= kRetrySeconds && !retrying_ && !Finished()) {
      // The same retry the panel's button makes; the level comes back after the fade.
      if (LevelUIHandler* screen = LevelUIHandler::Instance.Get()) {
        screen->RetryBtn();
        retrying_ = true;
      }
    }
    return;
  }
  gameOverAt_ = -1;
  retrying_ = false;

  engine::SceneObject* plankObject = level->activePlank.Get();
  auto* plank = plankObject ? plankObject->GetComponent<PlankScript>() : nullptr;
  if (!plank || level->pillars.size() < 2 || !level->pillars[1]) return;
  const float length = plankObject->GetTransform().LocalScale().z;
  const float growth = level->rate * level->scalingSpeed;

  if (holding_) {
    // Growth happens in the physics steps after this poll: let go when one more step would
    // carry the tip past the aim by more than half a step.
    if (length + growth * 0.5f >= target_ || !plank->plankScalingActive) {
      input_.Push(frame, engine::ScriptEvent::TouchUp(0, finger));
      holding_ = false;
    }
    return;
  }
  const bool waiting = plank->plankScalingActive && !plank->startRotation &&
                       plankObject != plankSeen_ && !PlayerScript::startRunning;
  if (!waiting) {
    standingSince_ = -1;
    return;
  }
  if (standingSince_ < 0) standingSince_ = now;
  if (now - standingSince_ < kSettleSeconds) return;
  // Every spot under a control (the bubble floating by): wait for one to clear.
  const std::optional<engine::Vec2> spot = PressPoint();
  if (!spot) return;
  const float hingeZ = plankObject->GetTransform().Position().z;
  target_ = level->pillars[1]->GetTransform().Position().z - hingeZ + AimError();
  plankSeen_ = plankObject;
  holding_ = true;
  finger_ = *spot;
  input_.Push(frame, engine::ScriptEvent::TouchDown(0, finger_));
}

// A player holds on the open field, never on a control: the floating bubble would take the
// press and open its link. The release comes at the same place, so it is never a swipe.
std::optional<engine::Vec2> AutoplayBot::PressPoint() const {
  const auto w = static_cast<float>(engine::Screen::Width());
  const auto h = static_cast<float>(engine::Screen::Height());
  static constexpr engine::Vec2 kSpots[] = {{0.5f, 0.4f},  {0.5f, 0.25f}, {0.2f, 0.4f},
                                            {0.8f, 0.4f},  {0.2f, 0.25f}, {0.8f, 0.25f},
                                            {0.5f, 0.55f}, {0.2f, 0.55f}, {0.8f, 0.55f}};
  auto* ui = rt_.GetSubsystem<engine::UiSystem>();
  for (const engine::Vec2& spot : kSpots) {
    const engine::Vec2 point(w * spot.x, h * spot.y);
    if (!ui || !ui->Raycast(point)) return point;
  }
  return std::nullopt;
}

void AutoplayBot::EndRun() {
  LevelHandler* level = LevelHandler::Instance.Get();
  RunResult r;
  r.score = level ? level->gameScore : 0;
  r.apples = LevelHandler::numberOfApple - applesAtStart_;
  r.pillars = std::max(0, arrivals_ - 1);
  results_.push_back(r);
  applesAtStart_ = LevelHandler::numberOfApple;
  std::printf("run %zu: score %d, apples %d, pillars %d\n", results_.size(), r.score, r.apples,
              r.pillars);
  std::fflush(stdout);
  engine::Trace::Event("run_end",
                       {{"score", r.score}, {"apples", r.apples}, {"pillars", r.pillars}});
  plankSeen_ = nullptr;
  plankHeld_ = nullptr;
  arrivals_ = 0;
}

std::string AutoplayBot::Summary() const {
  if (results_.empty()) return "no runs finished";
  int best = 0;
  long total = 0, pillars = 0;
  for (const RunResult& r : results_) {
    best = std::max(best, r.score);
    total += r.score;
    pillars += r.pillars;
  }
  char line[160];
  std::snprintf(line, sizeof line, "%zu runs: best score %d, mean score %.1f, %ld pillars crossed",
                results_.size(), best, static_cast<double>(total) / results_.size(), pillars);
  return line;
}

}  // namespace plankrun
