#include "flow/scene_transition_handler.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"

namespace plankrun {

void SceneTransitionHandler::OnCreate() {
  if (Instance && Instance.Get() != this) {
    GetRuntime().Destroy(Object());
    return;
  }
  Instance = this;
}

const engine::MessageTable* SceneTransitionHandler::Messages() const {
  static const engine::MessageTable table = engine::MessageTable::For<SceneTransitionHandler>().Add(
      kChangeSceneEvent, &SceneTransitionHandler::AnimEvent_ChangeScene);
  return &table;
}

void SceneTransitionHandler::FadeIn(int sceneNum, const std::string& sceneKey) {
  sceneNumber = sceneNum;
  sceneName = sceneKey;
  engine::Trace::Event("fade_in", {{"scene_num", sceneNum}, {"scene_key", sceneKey}});
  // Without an animator no fade will ever serve the request, so nothing is pending.
  if (!animator) return;
  pending_ = true;
  animator->SetTrigger(kFadeInTrigger);
}

void SceneTransitionHandler::AnimEvent_ChangeScene() {
  // The request is served: a trigger fired again during the fade must not cover a second time.
  if (animator) animator->ResetTrigger(kFadeInTrigger);
  pending_ = false;
  if (sceneNumber >= 1) {
    GetRuntime().LoadScene(sceneNumber);
  } else if (!sceneName.empty()) {
    GetRuntime().LoadScene(sceneName);
  } else {
    engine::Log::Info("Scene change asked for no scene; nothing loaded");
  }
}

}  // namespace plankrun
