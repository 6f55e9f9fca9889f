#pragma once
// Keeps the run near the world's origin. Far out, single-precision positions are too coarse for
// the plank and the triggers to behave as they do at the start, so once the runner has arrived
// far enough along z the whole world moves back by the same amount.
#include "engine/core/runtime.h"

namespace plankrun {

class LevelHandler;

class FloatingOrigin {
 public:
  // Arrivals beyond this z move the world back.
  static constexpr float kShiftDistance = 1000.0f;

  // Moves the world so that the arrival pillar at `pillarZ` (a whole number, as every pillar
  // position is) comes to z = 0, when it lies beyond kShiftDistance.
  static void AfterArrival(engine::Runtime& rt, LevelHandler& level, float pillarZ);

  // Moves every live root object (with what hangs below it, the camera and the physics bodies
  // included) and the level's track end by dz along z, and traces "origin_shift".
  static void Shift(engine::Runtime& rt, LevelHandler& level, float dz);
};

}  // namespace plankrun
