#pragma once
// The services every scene reaches (ads, the ad canvas, analytics, promotion) live on one object.
#include "engine/core/runtime.h"

namespace plankrun {

// Builds the services object with each service's components and returns it.
engine::SceneObject& BuildServices(engine::Runtime& rt);

}  // namespace plankrun
