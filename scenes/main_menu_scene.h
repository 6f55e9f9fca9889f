#pragma once
#include "engine/core/runtime.h"

namespace plankrun {

inline constexpr int kMainMenuBuildIndex = 1;
inline constexpr const char* kMainMenuSceneName = "MainMenu";

// The main menu: best score, apples, the settings toggles, the way to level selection and a tap
// anywhere else to play, over the selected level's world.
void BuildMainMenuScene(engine::Runtime& rt);

}  // namespace plankrun
