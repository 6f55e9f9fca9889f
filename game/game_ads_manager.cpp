#include "game/game_ads_manager.h"

#include "engine/core/trace.h"
#include "engine/ui/button.h"
#include "flow/saved_data.h"
#include "game/level_handler.h"
#include "game/level_ui_handler.h"
#include "game/run_services.h"

namespace plankrun {
namespace {

// Decided once, at level start: the button stays as it is until the next load. Without the
// services there is no video to offer.
bool RewardedVideoReady() {
  const RunServices* services = RunServices::Instance();
  return services && services->RewardedVideoReady();
}

}  // namespace

void GameAdsManager::OnStart() {
  if (rewardedVideoAdBtn) rewardedVideoAdBtn->SetActive(RewardedVideoReady());
  if (LevelHandler::respawn) {
    if (rewardedVideoAdBtn)
      if (auto* button = rewardedVideoAdBtn->GetComponent<engine::Button>())
        button->interactable = false;
    if (continueLabel) {
      continueLabel->SetText(kUsedText);
      continueLabel->color.a = 0.6f;
    }
    LevelHandler::respawn = false;
  }
}

void GameAdsManager::ShowRewardVideoAd() {
  if (RunServices* services = RunServices::Instance()) {
    engine::Ref<GameAdsManager> self = this;
    services->ShowRewardedVideo([self] {
      if (self) self->HandleRewardedSuccess();
    });
  }
  if (rewardedVideoAdBtn) rewardedVideoAdBtn->SetActive(false);
}

void GameAdsManager::HandleRewardedSuccess() {
  if (LevelHandler::respawn) return;
  LevelHandler::respawn = true;
  const int score = LevelHandler::Instance ? LevelHandler::Instance->gameScore : 0;
  SaveInt(keys::kRespawnScore, score);
  engine::Trace::Event("continue", {{"score", score}});
  if (LevelUIHandler* screen = LevelUIHandler::Instance.Get()) screen->RetryBtn();
}

}  // namespace plankrun
