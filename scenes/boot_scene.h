#pragma once
#include "engine/core/runtime.h"

namespace plankrun {

// Build index 0: the game's name on screen while the loader waits, and the services made once.
void BuildBootScene(engine::Runtime& rt);

}  // namespace plankrun
