#pragma once
#include "engine/core/runtime.h"

namespace plankrun {

inline constexpr float kFadeSeconds = 0.35f;

// The full-screen fade every scene change plays: a canvas above all others carrying the scene
// transition handler and its animator. It survives scene loads, so it also reveals the new scene.
engine::SceneObject& BuildSceneFader(engine::Runtime& rt);

}  // namespace plankrun
