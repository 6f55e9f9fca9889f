#pragma once
// The page's own events as the game's: the browser's Back button as the phone's back key, and the
// tab hidden or shown as the app going to the background and coming back.
#include <functional>

#include "engine/core/app_event.h"

namespace engine::web {

// Keeps one history entry above the game's, so Back stays on the page and reaches the game as a
// back press (queued as the window's key, like Escape). `raise` gets the background and foreground
// events at once, from the browser's callback: a hidden tab gets no frames to deliver them in.
void ListenToPage(std::function<void(AppEvent)> raise);

// Leaves the game for the page the player came from, as a phone's back leaves the app; stays when
// there is none.
void LeavePage();

}  // namespace engine::web
