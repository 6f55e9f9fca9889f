#pragma once
// Connects a runtime's app lifecycle to where its events come from (the window's SDL events, the
// page's visibility in a browser, or the input script) and to the engine parts that answer them:
// the sound goes silent in the background, the UI drops its glyphs on a low-memory warning.
namespace engine {
class Runtime;
class Window;
}  // namespace engine

namespace plankrun {

// After the subsystems are installed; `window` may be null (headless).
void ConnectLifecycle(engine::Runtime& rt, engine::Window* window);

}  // namespace plankrun
