#pragma once
// The continue button: offers a rewarded video once per run; watching it to the end starts the
// level again from the score that was reached.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"

namespace plankrun {

class GameAdsManager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> rewardedVideoAdBtn;

  // Runs after the level controller's start, which reads the continue flag first.
  void OnStart() override;
  void ShowRewardVideoAd();

 private:
  void HandleRewardedSuccess();
};

}  // namespace plankrun
