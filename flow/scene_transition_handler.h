#pragma once
// Every scene change after the boot goes through here: FadeIn stores the request and starts the
// fade; the fade's closing animation event calls AnimEvent_ChangeScene, which loads the scene
// while the screen is covered. The animator then reveals the new scene.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/lifetime.h"

namespace plankrun {

class SceneTransitionHandler : public engine::Component {
 public:
  static constexpr const char* kFadeInTrigger = "FadeIn";
  static constexpr const char* kChangeSceneEvent = "AnimEvent_ChangeScene";

  static inline engine::Ref<SceneTransitionHandler> Instance;

  engine::Ref<engine::Animator> animator;
  int sceneNumber = 0;    // 1 or more: load by build index; otherwise by name
  std::string sceneName;  // used only when sceneNumber is 0 or less

  void OnCreate() override;
  const engine::MessageTable* Messages() const override;

  // Returns at once; the scene changes when the fade has covered the screen. A second request
  // before then replaces the first.
  void FadeIn(int sceneNum, const std::string& sceneKey = {});
  void AnimEvent_ChangeScene();
  // A change was asked for and its scene has not loaded yet.
  bool ChangePending() const { return pending_; }
  // Whether the registered handler has a change pending.
  static bool AnyChangePending() { return Instance && Instance->ChangePending(); }

 private:
  bool pending_ = false;
};

}  // namespace plankrun
