#pragma once
// The menus' pictures, drawn in code: white shapes that an Image tints, and the toggle faces.
// Each call draws a new one: a scene owns its pictures, and they go with it.
#include "engine/ui/sprite.h"

namespace plankrun {

// A rounded rectangle of this many pixels, for buttons and panels.
engine::SpritePtr RoundedSprite(int width, int height);
engine::SpritePtr ToggleOnSprite();   // a green switch, knob to the right
engine::SpritePtr ToggleOffSprite();  // a grey switch, knob to the left

}  // namespace plankrun
