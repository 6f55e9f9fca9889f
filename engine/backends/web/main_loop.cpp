#include "engine/backends/web/main_loop.h"

#include <emscripten/emscripten.h>
#include <emscripten/stack.h>

#include <cstdlib>
#include <utility>

namespace engine::web {
namespace {

std::function<bool()>& Frame() {
  static std::function<bool()> frame;
  return frame;
}

void Step() {
  if (Frame()()) return;
  emscripten_cancel_main_loop();
  EM_ASM({
    if (Module.onGameEnded) Module.onGameEnded();
  });
}

}  // namespace

void RunMainLoop(std::function<bool()> frame) {
  Frame() = std::move(frame);
  // The frame uses its callers' locals, which stay where they are on the stack. The unwind out of
  // main resets the stack pointer above them (every caller with cleanups restores it), and later
  // calls into the game would write over them; so once main has returned the pointer is put back
  // below them, where every later call then starts.
  const auto below = static_cast<int>(emscripten_stack_get_current());
  EM_ASM(
      {
        Module.postRun = Module.postRun || [];
        Module.postRun.push(function() { stackRestore($0); });
      },
      below);
  // 0: the browser's requestAnimationFrame paces it; true: main unwinds here and never returns.
  emscripten_set_main_loop(&Step, 0, true);
  std::abort();  // not reached
}

}  // namespace engine::web
