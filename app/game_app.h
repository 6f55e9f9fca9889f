#pragma once
#include <string>

#include "app/app_options.h"

namespace plankrun {

// Builds the runtime with the backends the options ask for, loads the start scene and runs the
// loop until the window closes or --frames have passed. Returns the process exit code.
int RunGame(const AppOptions& options);
// The game's scenes, one "  INDEX  NAME" line each, for --help and a --scene that matches none.
std::string SceneList();

}  // namespace plankrun
