#pragma once
// Gathers raw input events between two polls and turns them into one frame's InputState, with
// the phases a phone reports. Both backends feed it: the SDL one from device events, the scripted
// one from its script.
//
// At most one transition per finger (or key) shows per frame: a touch that goes down and up
// between two polls is Began on one frame and Ended on the next, so no tap is ever lost.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class InputAccumulator {
 public:
  // Each returns false, and drops the event, when it does not fit what came before (a move of a
  // finger that is not down, a second press of a held key, an id out of range).
  bool TouchDown(int id, Vec2 position);
  bool TouchMove(int id, Vec2 position);
  bool TouchUp(int id, Vec2 position);
  bool TouchCancel(int id);
  bool KeyPress(Key key);
  bool KeyRelease(Key key);
  // Focus lost: every touch is canceled and every key released.
  void CancelAll();

  // Whether the finger is down once every event pushed so far has been applied.
  bool TouchDownAfterPending(int id) const;

  void Emit(InputState& state);

 private:
  // A first-in first-out queue that keeps its storage: std::deque frees and allocates blocks as
  // events pass through, which showed as heap allocations in otherwise quiet frames.
  template <class T>
  class Fifo {
   public:
    bool empty() const { return head_ == items_.size(); }
    T front() const { return items_[head_]; }
    void push_back(const T& v) { items_.push_back(v); }
    void pop_front() {
      ++head_;
      if (empty()) {
        items_.clear();
        head_ = 0;
      } else if (head_ >= 64 && head_ * 2 >= items_.size()) {
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
      }
    }

   private:
    std::vector<T> items_;
    std::size_t head_ = 0;
  };

  enum class RawKind { Down, Move, Up, Cancel };
  struct RawTouch {
    RawKind kind;
    Vec2 position;
  };
  struct Finger {
    Fifo<RawTouch> pending;
    bool downAfterPending = false;
    bool active = false;  // reported as down on the last emitted frame
    Vec2 position{0};
  };
  struct KeyTrack {
    Fifo<bool> pending;  // true: press
    bool heldAfterPending = false;
    bool held = false;
  };

  bool Push(int id, RawKind kind, Vec2 position);
  bool EmitFinger(Finger& finger, Touch& touch);

  std::array<Finger, kMaxTouches> fingers_{};
  std::array<KeyTrack, static_cast<int>(Key::Count)> keys_{};
  Vec2 pointerPosition_{0};
};

}  // namespace engine
