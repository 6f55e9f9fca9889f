#pragma once
#include "engine/core/runtime.h"
#include "flow/scene_ids.h"

namespace plankrun {

// The main menu: best score, apples, the settings toggles, the way to level selection and a tap
// anywhere else to play, over the selected level's world.
void BuildMainMenuScene(engine::Runtime& rt);

}  // namespace plankrun
