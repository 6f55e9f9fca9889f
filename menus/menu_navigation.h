#pragma once
// How the menus leave their screen: through the fade of the scene transition.
#include <string>

namespace plankrun {

// Asks the scene transition for FadeIn: build index 1 or more loads by index, otherwise the
// scene named `sceneKey`, once the fade has covered the screen.
void FadeToScene(int sceneNum, const std::string& sceneKey = {});
// Shows or hides the ad canvas, and with it the banner, through the AdCanvasToggle.
void SetAdCanvasActive(bool active);

// The 0-based level that "SelectedLevelIndex" selects, or level 0 when the stored value names
// no level of `levelCount` (missing, 0, negative, too high or not a number). The stored value is
// left alone.
int SelectedLevel(int levelCount);

}  // namespace plankrun
