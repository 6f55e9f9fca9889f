#pragma once
// The level controller: the track of pillars ahead of the runner, the score, the apple count, the
// plank sizing step and the end of the run. Its statics tie one run to the next across a reload.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/prefab.h"
#include "engine/core/scene_object.h"

namespace engine {
class RichTextLabel;
}

namespace plankrun {

class LevelHandler final : public engine::Component {
 public:
  static constexpr int kPillarsBuiltAtStart = 5;
  static constexpr int kMinGap = 10;  // centre to centre, both included
  static constexpr int kMaxGap = 19;
  static constexpr float kPillarHeight = -5.0f;
  static constexpr float kAppleHeight = 5.5f;
  static constexpr float kAppleBeforePillar =
      5.0f;                                  // an apple hangs this far before the far pillar
  static constexpr float kAppleGap = 10.0f;  // gaps wider than this get an apple
  static constexpr float kMaxPlankLength = 40.0f;
  // Game over asks for the interstitial on every fifth retry.
  static constexpr int kInterstitialEveryRetries = 5;

  // Scene fields
  std::vector<engine::Prefab> pillarTemplates;
  float pillarAddDist = 0;  // z of the centre of the pillar built last
  // Growth: rate x scalingSpeed per physics step of 0.02 s, so 12 units a second. A 3-unit pillar
  // then leaves a quarter of a second to let go, the bonus marker about a twelfth.
  float scalingSpeed = 2;
  float rate = 0.12f;
  std::vector<engine::Ref<engine::SceneObject>> pillars;  // the track; entry 0 is underfoot
  engine::Ref<engine::RichTextLabel> gameScoreTxt;
  engine::Ref<engine::RichTextLabel> appleCountTxt;
  engine::Prefab fruitTemplate;
  std::vector<engine::Ref<engine::SceneObject>> spawnedFruits;
  engine::Ref<engine::SceneObject> activePlank;
  bool pressed = false;
  int gameScore = 0;
  int currentPillarId = -1;
  bool plankOverSized = false;

  // Run-wide state; lives for the whole process.
  static inline engine::Ref<LevelHandler> Instance;
  static inline bool PlaceIt = false;
  static inline bool IsGameOver = false;
  static inline int numberOfApple = 0;
  static inline int retryCounts = 0;
  static inline bool respawn = false;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnPhysicsStep() override { PlankSizeSetup(); }

  void BuildPillar();
  void ScoreIncrement(int amount);
  // Ends the run. Only the first call of a level load acts: a plank lying at rest schedules a
  // check every frame, and each would otherwise store, report and ask for an ad again.
  void GameOver();
  bool RunEnded() const { return runEnded_; }

 private:
  void PlankSizeSetup();
  static bool InputHeld();
  static bool SpaceHeld();
  static bool FingerDown();
  void ShowScore();

  bool runEnded_ = false;
};

}  // namespace plankrun
