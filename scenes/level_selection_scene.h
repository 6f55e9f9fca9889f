#pragma once
#include "engine/core/runtime.h"
#include "flow/saved_data.h"
#include "scenes/environment.h"

namespace plankrun {

// After the level scenes.
inline constexpr int kLevelSelectionBuildIndex = LevelBuildIndex(kEnvironmentCount);
inline constexpr const char* kLevelSelectionSceneName = "LevelSelection";

// Level selection: the level's world, its name, the arrows, Buy with the price or Play, the
// apples and the way back to the main menu.
void BuildLevelSelectionScene(engine::Runtime& rt);

}  // namespace plankrun
