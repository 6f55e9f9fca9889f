#include "scenes/run_services_link.h"

#include <utility>

#include "ads/ad_canvas_toggle.h"
#include "ads/ads_controller.h"
#include "analytics/analytics_manager.h"
#include "promo/ad_visible.h"

namespace plankrun {

void RunServicesLink::RunStarted() {
  AnalyticsManager::ProgressionStart();
}

void RunServicesLink::RunCompleted(int score) {
  AnalyticsManager::ProgressionComplete(score);
}

bool RunServicesLink::RewardedVideoReady() const {
  const AdsController* ads = AdsController::Instance();
  return ads && ads->RewardVideoLoaded();
}

void RunServicesLink::ShowRewardedVideo(std::function<void()> onRewarded) {
  if (AdsController* ads = AdsController::Instance()) ads->ShowRewardedAd(std::move(onRewarded));
}

void RunServicesLink::ShowInterstitial() {
  if (AdsController* ads = AdsController::Instance()) ads->ShowInterstitialAd();
}

void RunServicesLink::SetAdCanvasActive(bool active) {
  if (AdCanvasToggle* canvas = AdCanvasToggle::Instance()) canvas->SetCanvasActive(active);
}

void RunServicesLink::SetBubbleMoving() {
  if (AdVisible* bubble = PromoBubble()) bubble->BubbleMovement = true;
}

void RunServicesLink::ParkBubble(engine::Vec2 at) {
  if (AdVisible* bubble = PromoBubble()) bubble->SetPosition(false, at);
}

}  // namespace plankrun
