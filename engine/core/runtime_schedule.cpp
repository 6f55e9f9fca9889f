#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {
namespace {
// Min-heap order by due time, then scheduling order: equal due times run as they were scheduled.
template <class Call>
bool DueLater(const Call& a, const Call& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

void Runtime::Schedule(Component& owner, Component::CallThunk thunk, MethodKey key, float delay,
                       float interval) {
  if (owner.destroyed_) return;
  scheduled_.push_back({&owner, owner.Token(), thunk, key, time_.now + std::max(0.0f, delay),
                        interval, nextSeq_++, false});
  std::push_heap(scheduled_.begin(), scheduled_.end(), DueLater<ScheduledCall>);
}

// Cancelled calls stay in the heap, marked done, and are dropped when they come due. The calls
// set aside while due calls run (see below) count as scheduled too.
void Runtime::CancelScheduled(const Component& owner, MethodKey key, bool matchKey) {
  for (auto* list : {&scheduled_, &deferredScratch_})
    for (ScheduledCall& s : *list)
      if (s.owner == &owner && (!matchKey || s.key == key)) s.done = true;
}

bool Runtime::IsScheduled(const Component& owner, MethodKey key, bool matchKey) const {
  for (const auto* list : {&scheduled_, &deferredScratch_})
    for (const ScheduledCall& s : *list)
      if (!s.done && s.owner == &owner && !s.alive.expired() && (!matchKey || s.key == key))
        return true;
  return false;
}

std::size_t Runtime::ScheduledCount() const {
  std::size_t n = 0;
  for (const auto* list : {&scheduled_, &deferredScratch_})
    for (const ScheduledCall& s : *list)
      if (!s.done && !s.alive.expired()) ++n;
  return n;
}

// Takes only what is due off the heap. A repeating call runs at most once a frame and calls
// scheduled while these run wait for a later frame: both go back on the heap afterwards.
void Runtime::RunScheduledCalls() {
  const std::uint64_t lastSeq = nextSeq_;
  deferredScratch_.clear();
  while (!scheduled_.empty() && scheduled_.front().due <= time_.now) {
    std::pop_heap(scheduled_.begin(), scheduled_.end(), DueLater<ScheduledCall>);
    ScheduledCall s = std::move(scheduled_.back());
    scheduled_.pop_back();
    if (s.done || s.alive.expired()) continue;
    if (s.seq >= lastSeq) {
      deferredScratch_.push_back(std::move(s));
      continue;
    }
    const Component::CallThunk thunk = s.thunk;
    Component* owner = s.owner;
    const MethodKey key = s.key;
    if (s.interval > 0) {
      s.due += s.interval;
      deferredScratch_.push_back(std::move(s));
    }
    // The call may schedule or cancel more; a cancel of this repeating call reaches it here.
    thunk(*owner, key);
  }
  for (ScheduledCall& s : deferredScratch_) {
    scheduled_.push_back(std::move(s));
    std::push_heap(scheduled_.begin(), scheduled_.end(), DueLater<ScheduledCall>);
  }
  deferredScratch_.clear();
}

}  // namespace engine
