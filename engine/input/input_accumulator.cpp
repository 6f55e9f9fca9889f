#include "engine/input/input_accumulator.h"

namespace engine {
namespace {
bool ValidId(int id) {
  return id >= 0 && id < kMaxTouches;
}
bool ValidKey(Key key) {
  return static_cast<int>(key) >= 0 && static_cast<int>(key) < static_cast<int>(Key::Count);
}
constexpr int kPrimaryFinger = 0;
}  // namespace

bool InputAccumulator::Push(int id, RawKind kind, Vec2 position) {
  if (!ValidId(id)) return false;
  Finger& f = fingers_[static_cast<std::size_t>(id)];
  const bool down = kind == RawKind::Down;
  // A Down needs an idle finger; a Move, Up or Cancel needs one that is down.
  if (down == f.downAfterPending) return false;
  if (kind != RawKind::Move) f.downAfterPending = down;
  f.pending.push_back({kind, position});
  return true;
}

bool InputAccumulator::TouchDown(int id, Vec2 position) {
  return Push(id, RawKind::Down, position);
}
bool InputAccumulator::TouchMove(int id, Vec2 position) {
  return Push(id, RawKind::Move, position);
}
bool InputAccumulator::TouchUp(int id, Vec2 position) {
  return Push(id, RawKind::Up, position);
}
bool InputAccumulator::TouchCancel(int id) {
  return Push(id, RawKind::Cancel, Vec2(0));
}

bool InputAccumulator::KeyPress(Key key) {
  if (!ValidKey(key)) return false;
  KeyTrack& k = keys_[static_cast<std::size_t>(key)];
  if (k.heldAfterPending) return false;  // auto-repeat
  k.heldAfterPending = true;
  k.pending.push_back(true);
  return true;
}

bool InputAccumulator::KeyRelease(Key key) {
  if (!ValidKey(key)) return false;
  KeyTrack& k = keys_[static_cast<std::size_t>(key)];
  if (!k.heldAfterPending) return false;
  k.heldAfterPending = false;
  k.pending.push_back(false);
  return true;
}

void InputAccumulator::CancelAll() {
  for (int id = 0; id < kMaxTouches; ++id)
    if (TouchDownAfterPending(id)) TouchCancel(id);
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) KeyRelease(static_cast<Key>(k));
}

bool InputAccumulator::TouchDownAfterPending(int id) const {
  return ValidId(id) && fingers_[static_cast<std::size_t>(id)].downAfterPending;
}

// Applies the finger's pending events up to and including its next transition.
bool InputAccumulator::EmitFinger(Finger& f, Touch& touch) {
  const Vec2 previous = f.position;
  if (!f.active) {
    if (f.pending.empty()) return false;
    // Consistent by construction: the first event of an idle finger is its Down. Moves after it
    // wait a frame, so Began reports the exact point where the finger landed.
    f.position = f.pending.front().position;
    f.pending.pop_front();
    f.active = true;
    touch.phase = TouchPhase::Began;
    touch.position = f.position;
    touch.deltaPosition = Vec2(0);
    return true;
  }
  touch.phase = TouchPhase::Stationary;
  while (!f.pending.empty()) {
    const RawTouch e = f.pending.front();
    f.pending.pop_front();
    if (e.kind == RawKind::Move) {
      f.position = e.position;
      continue;
    }
    if (e.kind == RawKind::Up) {
      f.position = e.position;
      touch.phase = TouchPhase::Ended;
    } else {
      touch.phase = TouchPhase::Canceled;
    }
    f.active = false;
    break;
  }
  if (touch.phase == TouchPhase::Stationary && f.position != previous)
    touch.phase = TouchPhase::Moved;
  touch.position = f.position;
  touch.deltaPosition = f.position - previous;
  return true;
}

void InputAccumulator::Emit(InputState& state) {
  state.touches.clear();
  state.pointerHeld = state.pointerDown = state.pointerUp = false;
  for (int id = 0; id < kMaxTouches; ++id) {
    Touch touch;
    touch.fingerId = id;
    if (!EmitFinger(fingers_[static_cast<std::size_t>(id)], touch)) continue;
    state.touches.push_back(touch);
    if (id != kPrimaryFinger) continue;
    // The first finger is the pointer, as on a phone.
    pointerPosition_ = touch.position;
    state.pointerDown = touch.phase == TouchPhase::Began;
    state.pointerUp = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    state.pointerHeld = !state.pointerUp;
  }
  state.pointerPosition = pointerPosition_;

  for (std::size_t k = 0; k < keys_.size(); ++k) {
    KeyTrack& key = keys_[k];
    state.keyDown[k] = state.keyUp[k] = false;
    if (!key.pending.empty()) {
      key.held = key.pending.front();
      key.pending.pop_front();
      (key.held ? state.keyDown : state.keyUp)[k] = true;
    }
    state.keyHeld[k] = key.held;
  }
}

}  // namespace engine
