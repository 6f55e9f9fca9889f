#pragma once
// Input from SDL: real touches, the mouse as the primary pointer (and as one touch), keys.
// The window forwards every SDL event to HandleEvent; Poll turns what arrived into the frame's
// state. Nothing here pumps the SDL event queue.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/window_event.h"
#include "engine/input/input.h"
#include "engine/input/input_accumulator.h"

union SDL_Event;
struct SDL_TouchFingerEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseMotionEvent;
struct SDL_KeyboardEvent;

namespace engine {

// SDL keycodes to our keys; nullopt for keys the game does not use.
std::optional<Key> KeyFromSdl(std::int32_t code);  // an SDL_Keycode

class SdlInputBackend : public InputBackend {
 public:
  void HandleEvent(const WindowEvent& event);
  void HandleEvent(const SDL_Event& event);
  void Poll(InputState& state) override;

 private:
  // Which source holds each of our finger ids: a real finger or the mouse.
  struct Slot {
    bool used = false;
    bool mouse = false;
    std::int64_t device = 0;  // SDL_TouchID
    std::int64_t finger = 0;  // SDL_FingerID
  };

  void OnFinger(const SDL_TouchFingerEvent& e, std::uint32_t type);
  void OnMouseButton(const SDL_MouseButtonEvent& e);
  void OnMouseMotion(const SDL_MouseMotionEvent& e);
  void OnKey(const SDL_KeyboardEvent& e);
  void CancelAll();
  int FindSlot(bool mouse, std::int64_t device, std::int64_t finger) const;
  int TakeSlot(bool mouse, std::int64_t device, std::int64_t finger);

  std::array<Slot, kMaxTouches> slots_{};
  InputAccumulator accumulator_;
};

}  // namespace engine
