#pragma once
// Installs the runtime's subsystems in the order the frame loop needs them, with real backends
// for a window or null ones for headless runs and tests.
#include <memory>

#include "engine/backends/sdl_gles/window.h"
#include "engine/core/runtime.h"

namespace engine {
class InputBackend;
}  // namespace engine

namespace plankrun {

struct EngineSetup {
  std::unique_ptr<engine::Window> window;  // null when headless
};

// `input` feeds the input system (a script, the bot, or null for the window's own input).
// Returns false (with the reason logged and in *error) when a window was asked for and none could
// be made.
bool InstallEngine(engine::Runtime& rt, bool windowed, std::unique_ptr<engine::InputBackend> input,
                   EngineSetup& out, const engine::WindowOptions& windowOptions = {},
                   std::string* error = nullptr);

}  // namespace plankrun
