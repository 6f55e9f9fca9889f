#pragma once
// The browser owns the loop: it calls the game once per display refresh and must get control
// back in between, so the game's frame is handed over instead of looped on.
#include <functional>

namespace engine::web {

// Calls `frame` once per animation frame until it returns false. Never returns: the caller's
// stack stays as it is (nothing on it is destroyed) for as long as the page lives.
[[noreturn]] void RunMainLoop(std::function<bool()> frame);

}  // namespace engine::web
