#pragma once
#include "engine/core/runtime.h"

namespace plankrun {

// Reached by name only, outside the game's menus: the toolkit at work, for its makers.
inline constexpr const char* kToolkitGallerySceneName = "ToolkitGallery";
inline constexpr int kToolkitGalleryBuildIndex = 7;  // after level selection; no menu leads here

// A scrolling menu paging through the four environments' pictures, and one button per effect,
// each playing it on a sample image.
void BuildToolkitGalleryScene(engine::Runtime& rt);

}  // namespace plankrun
