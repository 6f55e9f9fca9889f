#pragma once
// The game's analytics vocabulary. The component starts the SDK and sends the design event bound
// to a control; the run's progression events go through the static operations, which the SDK
// keeps until it has started.
#include <string_view>

#include "toolkit/singleton.h"

namespace plankrun {

class AnalyticsManager : public Singleton<AnalyticsManager> {
 public:
  static constexpr std::string_view kLevelProgression = "Level";
  static constexpr std::string_view kPlayBtnClickedEvent = "PlayBtnClicked";
  // The design event's value and fields are fixed; they do not follow the game state.
  static constexpr float kPlayBtnClickedValue = 1.0f;
  static constexpr int kPlayBtnClickedScore = 99;
  static constexpr bool kPlayBtnClickedGameOver = true;

  // Enables event submission, then initialises the SDK.
  void OnStart() override;
  void PlayBtnClicked();

  // Progression "Level": start when a level scene loads, complete with the run's final score.
  static void ProgressionStart();
  static void ProgressionComplete(int score);
};

}  // namespace plankrun
