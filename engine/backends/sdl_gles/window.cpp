#include "engine/backends/sdl_gles/window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <stb_image_write.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace engine {
namespace {

constexpr int kGlMajor = 3;
constexpr int kGlMinor = 0;
constexpr int kDepthBits = 24;
constexpr int kColourBits = 8;
constexpr std::size_t kRgbaBytes = 4;
constexpr int kFallbackRefreshRate = 60;
constexpr double kCapSlack = 0.98;

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// On a desktop Linux without X11 or Wayland, SDL would quietly fall back to its offscreen driver
// and the game would run where nobody can see it.
bool NoDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
  return !EnvSet("SDL_VIDEODRIVER") && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
#else
  return false;
#endif
}

bool InvisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || EnvSet("SDL_VIDEODRIVER")) return false;
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

constexpr const char* kNoDisplay =
    "no display found (DISPLAY and WAYLAND_DISPLAY are not set, or none answered); "
    "run with --headless, or with SDL_VIDEODRIVER=offscreen to draw off screen";

std::unique_ptr<Window> Refuse(const char* message, std::string* error) {
  Log::Error(std::string("Window: ") + message);
  if (error) *error = message;
  return nullptr;
}

std::unique_ptr<Window> Fail(const std::string& what, std::string* error) {
  const std::string message = what + ": " + SDL_GetError();
  Log::Error("Window: " + message);
  if (error) *error = message;
  return nullptr;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
  // Ask SDL for an EGL-made ES context on X11 too; the renderer calls libGLESv2 directly.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  // The phone's back key arrives as a key press instead of closing the app behind the game.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (NoDisplay()) return Refuse(kNoDisplay, error);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return Fail("SDL video could not start", error);
  if (InvisibleDriver()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return Refuse(kNoDisplay, error);
  }

  std::unique_ptr<Window> w(new Window());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kColourBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kColourBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kColourBits);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!w->window_) return Fail("window could not be created", error);
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return Fail("OpenGL ES 3.0 context could not be created", error);
  if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0)
    return Fail("OpenGL ES context could not be made current", error);
  if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
    Log::Info(std::string("Window: vsync unavailable: ") + SDL_GetError());
  w->capFrames_ = options.capFrames;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(w->window_), 0), &mode) == 0 &&
      mode.refresh_rate > 0)
    w->refreshRate_ = mode.refresh_rate;
  else
    w->refreshRate_ = kFallbackRefreshRate;
  w->UpdateDrawableSize();
  Log::Info(std::string("Window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return w;
}

Window::~Window() {
  if (lastFrame_) glDeleteSync(static_cast<GLsync>(lastFrame_));
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdateDrawableSize() {
#ifdef __EMSCRIPTEN__
  // The canvas keeps the size it was made with, while the page turns with the phone (or follows
  // the browser's window): the window takes the page's size, as a phone's window does.
  const int pageWidth = EM_ASM_INT({ return window.innerWidth; });
  const int pageHeight = EM_ASM_INT({ return window.innerHeight; });
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  if (pageWidth > 0 && pageHeight > 0 && (pageWidth != windowWidth || pageHeight != windowHeight))
    SDL_SetWindowSize(window_, pageWidth, pageHeight);
#endif
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // A minimised window may report 0 x 0; keep the last real size.
  if (w > 0 && h > 0) {
    drawableWidth_ = w;
    drawableHeight_ = h;
    Screen::SetSize(w, h);
  }
}

int Window::AddEventHandler(EventHandler handler) {
  handlers_.push_back({nextHandlerId_, std::move(handler)});
  return nextHandlerId_++;
}

void Window::Wait(int milliseconds) {
  SDL_Delay(static_cast<Uint32>(milliseconds));
}

void Window::RemoveEventHandler(int id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Window::PumpEvents() {
  justRestored_ = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        quitRequested_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        minimized_ = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (minimized_) justRestored_ = true;
        minimized_ = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          minimized_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                   event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
          if (minimized_) justRestored_ = true;
          minimized_ = false;
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          quitRequested_ = true;
        }
        break;
      default:
        break;
    }
    // By index: a handler may add another one.
    const WindowEvent wrapped{&event};
    for (std::size_t i = 0; i < handlers_.size(); ++i) handlers_[i].fn(wrapped);
  }
  UpdateDrawableSize();
}

void Window::SwapBuffers() {
  // Hands the frame to the driver and lets at most one more be drawn before it is done, as a
  // window's swap chain does. The offscreen driver's surface is a pbuffer, whose swap does
  // neither: the software rasteriser then kept binning frame after frame into one scene, or
  // queued scene after scene when frames came faster than it drew them (peak memory over 600
  // frames of a level with high graphics off: 184 MB, against 122 with post-processing, whose
  // passes read back their targets and so waited for each frame).
  // A browser paces frames itself, and WebGL refuses a blocking wait.
#ifndef __EMSCRIPTEN__
  glFlush();
  if (lastFrame_) {
    glClientWaitSync(static_cast<GLsync>(lastFrame_), 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(static_cast<GLsync>(lastFrame_));
  }
  lastFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
  SDL_GL_SwapWindow(window_);
  if (!capFrames_) return;
  using Clock = std::chrono::steady_clock;
  // A shade shorter than the refresh interval: with a working vsync the swap already waits and
  // this never sleeps, so it cannot make the game miss a refresh.
  const auto interval = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kCapSlack / refreshRate_));
  const auto now = Clock::now();
  // A frame that ran late starts a new schedule instead of being followed by a burst.
  if (nextFrame_ < now - interval) nextFrame_ = now;
  if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
  nextFrame_ += interval;
}

void Window::Finish() {
  glFinish();
}

std::vector<std::uint8_t> Window::ReadPixels() const {
  const int w = drawableWidth_, h = drawableHeight_;
  const std::size_t row = static_cast<std::size_t>(w) * kRgbaBytes;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(h));
  if (pixels.empty()) return pixels;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads bottom row first.
  std::vector<std::uint8_t> swap(row);
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = pixels.data() + static_cast<std::size_t>(h - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return pixels;
}

bool Window::SaveScreenshot(const std::string& path) const {
  const std::vector<std::uint8_t> pixels = ReadPixels();
  if (pixels.empty() ||
      !stbi_write_png(path.c_str(), drawableWidth_, drawableHeight_, static_cast<int>(kRgbaBytes),
                      pixels.data(), drawableWidth_ * static_cast<int>(kRgbaBytes))) {
    Log::Error("Window: could not write screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace engine
