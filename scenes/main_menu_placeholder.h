#pragma once
#include "engine/core/runtime.h"

namespace plankrun {

// Build index 1, "MainMenu", until the real menu arrives: a title and a tap anywhere to play the
// selected level.
void BuildMainMenuPlaceholder(engine::Runtime& rt);

}  // namespace plankrun
