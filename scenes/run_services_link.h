#pragma once
// The services object's side of the run's seam: each call goes to the service that answers it,
// and does nothing when that service is absent.
#include "game/run_services.h"

namespace plankrun {

class RunServicesLink : public RunServices {
 public:
  void RunStarted() override;
  void RunCompleted(int score) override;
  bool RewardedVideoReady() const override;
  void ShowRewardedVideo(std::function<void()> onRewarded) override;
  void ShowInterstitial() override;
  void SetAdCanvasActive(bool active) override;
  void SetBubbleMoving() override;
  void ParkBubble(engine::Vec2 at) override;
};

}  // namespace plankrun
