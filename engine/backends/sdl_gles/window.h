#pragma once
// The game window: SDL2 with an OpenGL ES 3.0 context (also under SDL_VIDEODRIVER=offscreen, with
// no display). The app pumps events once per frame, runs the frame, then swaps:
//
//   auto window = engine::Window::Create({}, &error);
//   while (!window->QuitRequested()) {
//     window->PumpEvents();
//     if (window->IsMinimized()) continue;   // nothing advances; restart the frame clock after
//     runtime.Frame(dt);
//     window->SwapBuffers();
//   }
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/window_event.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Plankrun";
  int width = 540;  // portrait, in screen coordinates (the drawable may be larger on high DPI)
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  // Holds each frame to the display's refresh rate when vsync does not (a phone's battery, a
  // desktop's cores); off for tools that want frames as fast as they come.
  bool capFrames = true;
};

class Window {
 public:
  using EventHandler = std::function<void(const WindowEvent&)>;

  // nullptr when SDL, the window or the GL context cannot be made; the reason is logged and
  // written to *error. With no display and no SDL_VIDEODRIVER chosen, it refuses rather than
  // fall back to an invisible window.
  static std::unique_ptr<Window> Create(const WindowOptions& options = {},
                                        std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Polls every pending SDL event, hands each to the handlers in the order they were added, and
  // updates the quit, minimised and size state (engine::Screen gets the drawable size).
  void PumpEvents();
  int AddEventHandler(EventHandler handler);  // returns an id for RemoveEventHandler
  void RemoveEventHandler(int id);

  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  bool IsMinimized() const { return minimized_; }
  // True for the one PumpEvents in which the window came back from being minimised.
  bool JustRestored() const { return justRestored_; }
  int DrawableWidth() const { return drawableWidth_; }
  int DrawableHeight() const { return drawableHeight_; }

  // Shows the frame; with capFrames, then waits out the rest of the refresh interval if the swap
  // came back early (no vsync, or one the driver ignores).
  void SwapBuffers();
  int RefreshRate() const { return refreshRate_; }  // Hz; 60 when the display does not say
  // Sleeps the calling thread, for a loop with nothing to do (a minimised window).
  static void Wait(int milliseconds);
  // Waits until the GPU has finished everything drawn so far.
  void Finish();
  // The default framebuffer as RGBA8, top row first (call after drawing, before SwapBuffers).
  std::vector<std::uint8_t> ReadPixels() const;
  // Writes ReadPixels() as a PNG; false (and an error line) when it cannot.
  bool SaveScreenshot(const std::string& path) const;

  SDL_Window* Handle() const { return window_; }

 private:
  Window() = default;
  void UpdateDrawableSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  struct Handler {
    int id;
    EventHandler fn;
  };
  std::vector<Handler> handlers_;
  int nextHandlerId_ = 1;
  bool quitRequested_ = false;
  bool minimized_ = false;
  bool justRestored_ = false;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  bool capFrames_ = true;
  // The fence after the last frame handed to the driver (a GLsync), waited for at the next swap.
  void* lastFrame_ = nullptr;
  int refreshRate_ = 60;
  std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace engine
