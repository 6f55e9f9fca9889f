#include "engine/backends/sdl_gles/sdl_input_backend.h"

#include <SDL.h>

#include "engine/core/screen.h"

namespace engine {
namespace {

// Finger coordinates are normalised with y down; ours are pixels with y up.
Vec2 FromNormalised(float x, float y) {
  return Vec2(x * static_cast<float>(Screen::Width()),
              (1.0f - y) * static_cast<float>(Screen::Height()));
}
// Mouse coordinates are window pixels with y down.
Vec2 FromWindow(int x, int y) {
  return Vec2(static_cast<float>(x), static_cast<float>(Screen::Height() - y));
}

}  // namespace

std::optional<Key> KeyFromSdl(std::int32_t code) {
  switch (code) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Escape;  // the phone's back button
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return std::nullopt;
  }
}

int SdlInputBackend::FindSlot(bool mouse, std::int64_t device, std::int64_t finger) const {
  for (int i = 0; i < kMaxTouches; ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    if (s.used && s.mouse == mouse && (mouse || (s.device == device && s.finger == finger)))
      return i;
  }
  return -1;
}

// Lowest free id, as a phone numbers its fingers; -1 when every id is taken.
int SdlInputBackend::TakeSlot(bool mouse, std::int64_t device, std::int64_t finger) {
  for (int i = 0; i < kMaxTouches; ++i) {
    Slot& s = slots_[static_cast<std::size_t>(i)];
    if (s.used) continue;
    s = {true, mouse, device, finger};
    return i;
  }
  return -1;
}

void SdlInputBackend::OnFinger(const SDL_TouchFingerEvent& e, std::uint32_t type) {
  if (e.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of a mouse event; the mouse is handled
  const Vec2 p = FromNormalised(e.x, e.y);
  if (type == SDL_FINGERDOWN) {
    if (FindSlot(false, e.touchId, e.fingerId) >= 0) return;
    const int id = TakeSlot(false, e.touchId, e.fingerId);
    if (id >= 0) accumulator_.TouchDown(id, p);
    return;
  }
  const int id = FindSlot(false, e.touchId, e.fingerId);
  if (id < 0) return;  // a finger we never saw go down (or beyond the id range)
  if (type == SDL_FINGERMOTION) {
    accumulator_.TouchMove(id, p);
  } else {
    accumulator_.TouchUp(id, p);
    slots_[static_cast<std::size_t>(id)].used = false;
  }
}

void SdlInputBackend::OnMouseButton(const SDL_MouseButtonEvent& e) {
  if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
  const Vec2 p = FromWindow(e.x, e.y);
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    if (FindSlot(true, 0, 0) >= 0) return;
    const int id = TakeSlot(true, 0, 0);
    if (id >= 0) accumulator_.TouchDown(id, p);
    return;
  }
  const int id = FindSlot(true, 0, 0);
  if (id < 0) return;
  accumulator_.TouchUp(id, p);
  slots_[static_cast<std::size_t>(id)].used = false;
}

void SdlInputBackend::OnMouseMotion(const SDL_MouseMotionEvent& e) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  const int id = FindSlot(true, 0, 0);
  if (id >= 0) accumulator_.TouchMove(id, FromWindow(e.x, e.y));
}

void SdlInputBackend::OnKey(const SDL_KeyboardEvent& e) {
  const auto key = KeyFromSdl(e.keysym.sym);
  if (!key) return;
  // Auto-repeat presses are dropped by the accumulator: a held key is already down.
  if (e.type == SDL_KEYDOWN)
    accumulator_.KeyPress(*key);
  else
    accumulator_.KeyRelease(*key);
}

void SdlInputBackend::CancelAll() {
  accumulator_.CancelAll();
  for (Slot& s : slots_) s.used = false;
}

void SdlInputBackend::HandleEvent(const WindowEvent& event) {
  HandleEvent(*static_cast<const SDL_Event*>(event.native));
}

void SdlInputBackend::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      OnFinger(event.tfinger, event.type);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      OnMouseButton(event.button);
      break;
    case SDL_MOUSEMOTION:
      OnMouseMotion(event.motion);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      OnKey(event.key);
      break;
    case SDL_WINDOWEVENT:
      // Without focus the ups never arrive; end everything rather than leave it held.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      CancelAll();
      break;
    default:
      break;
  }
}

void SdlInputBackend::Poll(InputState& state) {
  accumulator_.Emit(state);
}

}  // namespace engine
