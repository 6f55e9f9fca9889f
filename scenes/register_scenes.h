#pragma once
#include "engine/core/runtime.h"

namespace plankrun {

// Registers every scene of the game with its build index and name.
void RegisterScenes(engine::Runtime& rt);

}  // namespace plankrun
