#include "game/game_ads_manager.h"

#include "ads/ads_controller.h"
#include "engine/core/trace.h"
#include "engine/ui/button.h"
#include "flow/saved_data.h"
#include "game/level_handler.h"
#include "game/level_ui_handler.h"

namespace plankrun {
namespace {

// Decided once, at level start: the button stays as it is until the next load. Without an ad
// controller there is no video to offer.
bool RewardedVideoReady() {
  const AdsController* ads = AdsController::Instance();
  return ads && ads->RewardVideoLoaded();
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
  if (AdsController* ads = AdsController::Instance()) {
    engine::Ref<GameAdsManager> self = this;
    ads->ShowRewardedAd([self] {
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
