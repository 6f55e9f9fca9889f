#pragma once
// Cross-promotion on the services object: the catalogue loader, the floating bubble and the list
// of promoted games, on a canvas of their own.
#include <string>

#include "engine/core/runtime.h"

namespace plankrun {

// The catalogue address the next services object uses; empty turns promotion off.
void SetPromoCatalogueUrl(std::string url);
const std::string& PromoCatalogueUrl();

void AddPromotion(engine::Runtime& rt, engine::SceneObject& services);

}  // namespace plankrun
