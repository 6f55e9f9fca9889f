#pragma once
// One event from the window's platform layer, handed to the backends that read it (the SDL input
// backend) so that nothing else has to see the platform's headers.

namespace engine {

struct WindowEvent {
  const void* native = nullptr;  // the SDL_Event, valid during the handler call only
};

}  // namespace engine
