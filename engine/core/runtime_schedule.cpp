#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

void Runtime::Schedule(Component& owner, Component::CallThunk thunk, MethodKey key, float delay,
                       float interval) {
  if (owner.destroyed_) return;
  scheduled_.push_back({&owner, owner.Token(), thunk, key, time_.now + std::max(0.0f, delay),
                        interval, nextSeq_++, false});
}

void Runtime::CancelScheduled(const Component& owner, MethodKey key, bool matchKey) {
  for (ScheduledCall& s : scheduled_)
    if (s.owner == &owner && (!matchKey || s.key == key)) s.done = true;
}

bool Runtime::IsScheduled(const Component& owner, MethodKey key, bool matchKey) const {
  for (const ScheduledCall& s : scheduled_)
    if (!s.done && s.owner == &owner && !s.alive.expired() && (!matchKey || s.key == key))
      return true;
  return false;
}

std::size_t Runtime::ScheduledCount() const {
  std::size_t n = 0;
  for (const ScheduledCall& s : scheduled_)
    if (!s.done && !s.alive.expired()) ++n;
  return n;
}

void Runtime::RunScheduledCalls() {
  const std::uint64_t lastSeq = nextSeq_;  // calls scheduled while running wait for a later frame
  dueScratch_.clear();
  for (std::size_t i = 0; i < scheduled_.size(); ++i) {
    const ScheduledCall& s = scheduled_[i];
    if (!s.done && s.seq < lastSeq && s.due <= time_.now) dueScratch_.push_back(i);
  }
  std::sort(dueScratch_.begin(), dueScratch_.end(), [this](std::size_t a, std::size_t b) {
    const ScheduledCall &x = scheduled_[a], &y = scheduled_[b];
    return x.due != y.due ? x.due < y.due : x.seq < y.seq;
  });
  for (std::size_t i : dueScratch_) {
    // Copy out: the call may schedule more and grow the vector.
    ScheduledCall s = scheduled_[i];
    if (s.done || s.alive.expired()) {
      scheduled_[i].done = true;
      continue;
    }
    if (s.interval > 0)
      scheduled_[i].due += s.interval;
    else
      scheduled_[i].done = true;
    s.thunk(*s.owner, s.key);
  }
  std::erase_if(scheduled_, [](const ScheduledCall& s) { return s.done || s.alive.expired(); });
}

}  // namespace engine
