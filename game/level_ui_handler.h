#pragma once
// The level screen: the result at game over, the best score, retry and exit, and the
// instructions overlay that goes away after a while.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "flow/scene_ids.h"

namespace engine {
class RichTextLabel;
}

namespace plankrun {

class LevelHandler;

class LevelUIHandler : public engine::Component {
 public:
  static constexpr float kInstructionSeconds = 10.0f;
  static inline const engine::Vec2 kBubbleParking{380.0f, 860.0f};

  static inline engine::Ref<LevelUIHandler> Instance;

  engine::Ref<engine::SceneObject> gameOverUI;
  engine::Ref<engine::SceneObject> gamePlayUI;
  engine::Ref<engine::RichTextLabel> currentScoreTMP;
  engine::Ref<LevelHandler> lh;
  engine::Ref<engine::SceneObject> instructionSet;
  // The best score, shown on the panel under the run's score.
  engine::Ref<engine::RichTextLabel> bestScoreTxt;

  void OnCreate() override;
  void OnStart() override;

  void GameOver();
  void RetryBtn();
  void ExitLevelBtn();

 private:
  void DisableInstruction();
};

}  // namespace plankrun
