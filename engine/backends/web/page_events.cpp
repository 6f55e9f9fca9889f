#include "engine/backends/web/page_events.h"

#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace engine::web {
namespace {

std::function<void(AppEvent)>& Raise() {
  static std::function<void(AppEvent)> raise;
  return raise;
}

void PushBackKey(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = SDLK_AC_BACK;
  event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&event);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (!Raise()) return EM_FALSE;
  // The pairs a phone sends; the lifecycle traces each change once.
  if (e->hidden) {
    Raise()(AppEvent::WillEnterBackground);
    Raise()(AppEvent::DidEnterBackground);
    // The background flushed the saves; the page writes them to IndexedDB now, not in a second.
    EM_ASM({
      if (Module.persistData) Module.persistData();
    });
  } else {
    Raise()(AppEvent::WillEnterForeground);
    Raise()(AppEvent::DidEnterForeground);
  }
  return EM_FALSE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void plankrun_page_back() {
  PushBackKey(SDL_KEYDOWN);
  PushBackKey(SDL_KEYUP);
}

void ListenToPage(std::function<void(AppEvent)> raise) {
  Raise() = std::move(raise);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
  EM_ASM({
    history.pushState({plankrun : true}, "");
    window.addEventListener(
        "popstate", function() {
          history.pushState({plankrun : true}, "");
          _plankrun_page_back();
        });
  });
}

void LeavePage() {
  // Past the entry the game keeps above its own; the browser ignores it when nothing is there.
  EM_ASM({ history.go(-2); });
}

}  // namespace engine::web
