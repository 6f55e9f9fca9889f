#pragma once
// The scenes the game's components load by index or name; scenes/register_scenes.cpp registers
// them under these.

namespace plankrun {

inline constexpr int kMainMenuBuildIndex = 1;
inline constexpr const char* kMainMenuSceneName = "MainMenu";

}  // namespace plankrun
