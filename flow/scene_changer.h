#pragma once
// Kept for the scenes that carry it; it has no fields and does nothing.
#include "engine/core/component.h"

namespace plankrun {

class SceneChanger : public engine::Component {};

}  // namespace plankrun
