#pragma once
// Input from SDL: real touches, the mouse as the primary pointer (and as one touch), keys.
// The window forwards every SDL event to HandleEvent; Poll turns what arrived into the frame's
// state. Nothing here pumps the SDL event queue.
#include <SDL.h>

#include <array>
#include <optional>

#include "engine/input/input.h"
#include "engine/input/input_accumulator.h"

namespace engine {

// SDL keycodes to our keys; nullopt for keys the game does not use.
std::optional<Key> KeyFromSdl(SDL_Keycode code);

class SdlInputBackend : public InputBackend {
 public:
  void HandleEvent(const SDL_Event& event);
  void Poll(InputState& state) override;

 private:
  // Which source holds each of our finger ids: a real finger or the mouse.
  struct Slot {
    bool used = false;
    bool mouse = false;
    SDL_TouchID device = 0;
    SDL_FingerID finger = 0;
  };

  void OnFinger(const SDL_TouchFingerEvent& e, Uint32 type);
  void OnMouseButton(const SDL_MouseButtonEvent& e);
  void OnMouseMotion(const SDL_MouseMotionEvent& e);
  void OnKey(const SDL_KeyboardEvent& e);
  void CancelAll();
  int FindSlot(bool mouse, SDL_TouchID device, SDL_FingerID finger) const;
  int TakeSlot(bool mouse, SDL_TouchID device, SDL_FingerID finger);

  std::array<Slot, kMaxTouches> slots_{};
  InputAccumulator accumulator_;
};

}  // namespace engine
