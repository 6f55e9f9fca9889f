#include "analytics/analytics_manager.h"

#include "sdk/analytics/analytics_sdk.h"

namespace plankrun {

void AnalyticsManager::OnStart() {
  sdk::Analytics().SetEnabledEventSubmission(true);
  sdk::Analytics().Initialize();
}

void AnalyticsManager::PlayBtnClicked() {
  const sdk::CustomFields fields = {{"score", kPlayBtnClickedScore},
                                    {"GameOver", kPlayBtnClickedGameOver}};
  sdk::Analytics().NewDesignEvent(kPlayBtnClickedEvent, kPlayBtnClickedValue, fields);
}

void AnalyticsManager::ProgressionStart() {
  sdk::Analytics().NewProgressionEvent(sdk::ProgressionStatus::Start, kLevelProgression);
}

void AnalyticsManager::ProgressionComplete(int score) {
  sdk::Analytics().NewProgressionEvent(sdk::ProgressionStatus::Complete, kLevelProgression, score);
}

}  // namespace plankrun
