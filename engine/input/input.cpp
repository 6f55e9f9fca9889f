#include "engine/input/input.h"

#include <array>
#include <utility>

#include "engine/core/runtime.h"

namespace engine {
namespace {

constexpr std::array<std::pair<std::string_view, Key>, static_cast<int>(Key::Count)> kKeyNames{{
    {"space", Key::Space},
    {"escape", Key::Escape},
    {"return", Key::Return},
    {"backspace", Key::Backspace},
    {"left", Key::Left},
    {"right", Key::Right},
    {"up", Key::Up},
    {"down", Key::Down},
}};

int Index(Key key) {
  return static_cast<int>(key);
}
bool Valid(Key key) {
  return Index(key) >= 0 && Index(key) < Index(Key::Count);
}

}  // namespace

bool KeyFromName(std::string_view name, Key& key) {
  for (const auto& [text, value] : kKeyNames) {
    if (text == name) {
      key = value;
      return true;
    }
  }
  return false;
}

std::string_view KeyName(Key key) {
  for (const auto& [text, value] : kKeyNames)
    if (value == key) return text;
  return "unknown";
}

InputSystem::InputSystem(std::unique_ptr<InputBackend> backend) : backend_(std::move(backend)) {}

void InputSystem::SetBackend(std::unique_ptr<InputBackend> backend) {
  backend_ = std::move(backend);
}

void InputSystem::PollInput() {
  // Without a backend the state is whatever a test put there.
  if (backend_) backend_->Poll(state_);
}

const InputState& Input::Current() {
  static const InputState untouched;
  if (!Runtime::HasCurrent()) return untouched;
  const InputSystem* system = Runtime::Current().GetSubsystem<InputSystem>();
  return system && !system->Blocked() ? system->State() : untouched;
}

const InputState& Input::Unblocked() {
  static const InputState untouched;
  if (!Runtime::HasCurrent()) return untouched;
  const InputSystem* system = Runtime::Current().GetSubsystem<InputSystem>();
  return system ? system->State() : untouched;
}

int Input::TouchCount() {
  return static_cast<int>(Current().touches.size());
}

const Touch& Input::GetTouch(int index) {
  static const Touch none;
  const auto& touches = Current().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) return none;
  return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
  return Current().touches;
}

bool Input::GetKey(Key key) {
  return Valid(key) && Current().keyHeld[Index(key)];
}
bool Input::GetKeyDown(Key key) {
  return Valid(key) && Current().keyDown[Index(key)];
}
bool Input::GetBackDown() {
  return GetKeyDown(Key::Escape);  // the SDL backend reports the phone's back key as Escape
}
bool Input::GetKeyUp(Key key) {
  return Valid(key) && Current().keyUp[Index(key)];
}
bool Input::GetPointer() {
  return Current().pointerHeld;
}
bool Input::GetPointerDown() {
  return Current().pointerDown;
}
bool Input::GetPointerUp() {
  return Current().pointerUp;
}
Vec2 Input::PointerPosition() {
  return Current().pointerPosition;
}

}  // namespace engine
