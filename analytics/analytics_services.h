#pragma once
#include "engine/core/scene_object.h"

namespace plankrun {

// Puts the analytics service (AnalyticsManager) on the services object.
void AddAnalyticsServices(engine::SceneObject& services);

}  // namespace plankrun
