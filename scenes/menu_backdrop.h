#pragma once
// The world behind both menu screens: every environment the levels use, each inactive until a
// screen shows it, a camera on a row of pillars, and the graphics volume.
#include "engine/core/runtime.h"
#include "menus/environment_lists.h"
#include "menus/game_graphics_handler.h"

namespace plankrun {

struct MenuBackdrop {
  EnvironmentLists environments;
  GameGraphicsHandler* graphics = nullptr;
};

MenuBackdrop BuildMenuBackdrop(engine::Runtime& rt);

}  // namespace plankrun
