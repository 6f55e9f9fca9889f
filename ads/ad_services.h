#pragma once
// The ads half of the services object: the ad controller and the ad canvas.
#include "engine/core/runtime.h"

namespace plankrun {

void AddAdServices(engine::Runtime& rt, engine::SceneObject& services);

}  // namespace plankrun
