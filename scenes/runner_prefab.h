#pragma once
#include "engine/core/prefab.h"
#include "scenes/environment.h"

namespace plankrun {

// The runner: a small figure with a body, a head, arms and legs, animated by its controller
// (idle, run and jump, driven by the bools "Run" and "Jump"), with a character controller and the
// runner's script. The root stands at the feet.
engine::Prefab RunnerPrefab();

}  // namespace plankrun
