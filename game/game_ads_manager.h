#pragma once
// The continue button: offers a rewarded video once per run; watching it to the end starts the
// level again from the score that was reached.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text_label.h"

namespace plankrun {

class GameAdsManager : public engine::Component {
 public:
  static constexpr const char* kUsedText = "Continue used";

  engine::Ref<engine::SceneObject> rewardedVideoAdBtn;
  // The button's label: on a continued level it says the continue is used.
  engine::Ref<engine::TextLabel> continueLabel;

  // Runs after the level controller's start, which reads the continue flag first.
  void OnStart() override;
  void ShowRewardVideoAd();

 private:
  void HandleRewardedSuccess();
};

}  // namespace plankrun
