#pragma once
// Input state for one frame: touches with phases, the primary pointer and key states. Game code
// reads it through the static Input façade; the InputSystem subsystem fills it at step 1 of the
// frame from a backend (SDL, or a script).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// Finger ids run from 0 to kMaxTouches - 1; a new finger takes the lowest free id, as on a phone.
inline constexpr int kMaxTouches = 10;

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};       ///< pixels from the bottom-left of the screen
  Vec2 deltaPosition{0};  ///< since the previous frame
};

enum class Key { Space, Escape, Return, Backspace, Left, Right, Up, Down, Count };

/// Parses "space", "escape", ...; false when the name is unknown.
bool KeyFromName(std::string_view name, Key& key);
std::string_view KeyName(Key key);

struct InputState {
  std::vector<Touch> touches;
  bool pointerHeld = false;
  bool pointerDown = false;  ///< went down this frame
  bool pointerUp = false;    ///< went up this frame
  Vec2 pointerPosition{0};
  bool keyHeld[static_cast<int>(Key::Count)] = {};
  bool keyDown[static_cast<int>(Key::Count)] = {};
  bool keyUp[static_cast<int>(Key::Count)] = {};
};

/// A source of input. Poll is called once per frame and fills the state for that frame.
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  virtual void Poll(InputState& state) = 0;
};

class InputSystem : public Subsystem {
 public:
  explicit InputSystem(std::unique_ptr<InputBackend> backend = nullptr);
  void SetBackend(std::unique_ptr<InputBackend> backend);
  InputBackend* Backend() const { return backend_.get(); }
  void PollInput() override;
  const InputState& State() const { return state_; }
  InputState& MutableState() { return state_; }  // tests may set a frame's state directly
  /// While blocked (a full-screen ad covers the game), Input reads as untouched; the UI's event
  /// system still sees the pointer, so the control on top can be pressed.
  void SetBlocked(bool blocked) { blocked_ = blocked; }
  bool Blocked() const { return blocked_; }

 private:
  std::unique_ptr<InputBackend> backend_;
  InputState state_;
  bool blocked_ = false;
};

/// Reads the current runtime's InputSystem; with none, everything reads as untouched.
class Input {
 public:
  static int TouchCount();
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& Touches();
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  static bool GetPointer();      ///< primary button (or touch 0) held
  static bool GetPointerDown();  ///< went down this frame
  static bool GetPointerUp();    ///< went up this frame
  static Vec2 PointerPosition();
  /// The platform's "back": Escape on a desktop, the back key on a phone. True on the frame it
  /// went down.
  static bool GetBackDown();
  /// This frame's input even while the game's input is blocked; for the UI's event system.
  static const InputState& Unblocked();

 private:
  static const InputState& Current();
};

}  // namespace engine
