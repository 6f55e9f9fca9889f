#include "menus/menu_navigation.h"

#include "ads/ad_canvas_toggle.h"
#include "engine/core/log.h"
#include "flow/saved_data.h"
#include "flow/scene_transition_handler.h"

namespace plankrun {

void FadeToScene(int sceneNum, const std::string& sceneKey) {
  SceneTransitionHandler* fader = SceneTransitionHandler::Instance.Get();
  if (!fader) {
    engine::Log::Error("Menu: no scene transition handler; the scene stays");
    return;
  }
  fader->FadeIn(sceneNum, sceneKey);
}

void SetAdCanvasActive(bool active) {
  AdCanvasToggle* canvas = AdCanvasToggle::Instance();
  if (!canvas) {
    engine::Log::Error("Menu: no ad canvas in the loaded scenes");
    return;
  }
  canvas->SetCanvasActive(active);
}

int SelectedLevel(int levelCount) {
  const int stored = LoadInt(keys::kSelectedLevelIndex);
  // Compared before subtracting, so the lowest int cannot overflow.
  if (stored < 1 || stored > levelCount) return 0;
  return stored - 1;
}

}  // namespace plankrun
