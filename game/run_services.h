#pragma once
// What a run asks of the services (ads, analytics, promotion), so that game/ links none of them.
// The services object carries the implementation (RunServicesLink, added by scenes/services.cpp);
// a run reaches it as every scene singleton, through Instance(), and goes on without it when it is
// null (a fixture that builds no services).
#include <functional>

#include "engine/core/math.h"
#include "toolkit/singleton.h"

namespace plankrun {

class RunServices : public Singleton<RunServices> {
 public:
  // Analytics: the progression starts when the runner starts and completes with the final score.
  virtual void RunStarted() = 0;
  virtual void RunCompleted(int score) = 0;

  // Ads: whether a rewarded video can be offered now, showing it (`onRewarded` runs once it has
  // been watched to the end), the interstitial, and the canvas the banner lies on.
  virtual bool RewardedVideoReady() const = 0;
  virtual void ShowRewardedVideo(std::function<void()> onRewarded) = 0;
  virtual void ShowInterstitial() = 0;
  virtual void SetAdCanvasActive(bool active) = 0;

  // Promotion: the bubble starts floating, or is parked at `at` (reference pixels).
  virtual void SetBubbleMoving() = 0;
  virtual void ParkBubble(engine::Vec2 at) = 0;
};

}  // namespace plankrun
