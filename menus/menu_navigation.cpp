#include "menus/menu_navigation.h"

#include "engine/core/runtime.h"
#include "flow/saved_data.h"

namespace plankrun {

void FadeToScene(int sceneNum, const std::string& sceneKey) {
  engine::Runtime& rt = engine::Runtime::Current();
  if (sceneNum >= 1)
    rt.LoadScene(sceneNum);
  else if (!sceneKey.empty())
    rt.LoadScene(sceneKey);
}

void SetAdCanvasActive(bool /*active*/) {}

int SelectedLevel(int levelCount) {
  const int stored = LoadInt(keys::kSelectedLevelIndex);
  // Compared before subtracting, so the lowest int cannot overflow.
  if (stored < 1 || stored > levelCount) return 0;
  return stored - 1;
}

}  // namespace plankrun
