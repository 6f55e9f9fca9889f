#pragma once
#include "engine/core/runtime.h"

namespace plankrun {

// Builds the level of environment `env` (0 to 3): the track, the runner, the camera, the
// clean-up volume, the look of the environment and the level screen.
void BuildLevelScene(engine::Runtime& rt, int env);

}  // namespace plankrun
