#include "engine/backends/sdl_gles/sdl_app_event.h"

#include <SDL2/SDL.h>

namespace engine {

std::optional<AppEvent> AppEventOf(const WindowEvent& windowEvent) {
  const auto& event = *static_cast<const SDL_Event*>(windowEvent.native);
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
      return AppEvent::WillEnterBackground;
    case SDL_APP_DIDENTERBACKGROUND:
      return AppEvent::DidEnterBackground;
    case SDL_APP_WILLENTERFOREGROUND:
      return AppEvent::WillEnterForeground;
    case SDL_APP_DIDENTERFOREGROUND:
      return AppEvent::DidEnterForeground;
    case SDL_APP_LOWMEMORY:
      return AppEvent::LowMemory;
    default:
      return std::nullopt;
  }
}

}  // namespace engine
