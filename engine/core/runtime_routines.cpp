#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

RoutineId Runtime::StartRoutine(Component& host, Routine routine) {
  if (!routine.Valid() || host.destroyed_) return 0;
  RoutineId id = nextRoutine_++;
  Routine::Handle h = routine.GetHandle();
  routines_.push_back({id, &host, host.Token(), std::move(routine), false});
  RoutineId outer = runningRoutine_;
  runningRoutine_ = id;
  h.resume();
  runningRoutine_ = outer;
  return id;
}

void Runtime::StopRoutine(RoutineId id) {
  for (RoutineEntry& r : routines_)
    if (r.id == id) {
      r.stop = true;
      if (id != runningRoutine_) r.routine.Reset();
    }
}

void Runtime::StopRoutinesOf(const Component& host) {
  for (RoutineEntry& r : routines_)
    if (r.host == &host && !r.stop) {
      r.stop = true;
      if (r.id != runningRoutine_) r.routine.Reset();  // runs the frame's destructors now
    }
}

std::size_t Runtime::RoutineCount() const {
  std::size_t n = 0;
  for (const RoutineEntry& r : routines_)
    if (!r.stop && !r.routine.Done()) ++n;
  return n;
}

void Runtime::RunRoutines() {
  const std::size_t count = routines_.size();  // routines started now ran their first step already
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& r = routines_[i];
    if (r.stop || r.routine.Done()) continue;
    if (r.alive.expired() || !r.host->Object().ActiveInHierarchy()) {
      r.stop = true;
      r.routine.Reset();
      continue;
    }
    RoutineId id = r.id;
    Routine::Handle h = r.routine.GetHandle();
    runningRoutine_ = id;
    bool finished = Routine::Step(h);
    runningRoutine_ = 0;
    RoutineEntry& after = routines_[i];  // the vector may have grown
    if (finished || after.stop) after.routine.Reset(), after.stop = true;
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return r.stop || r.routine.Done(); });
}

}  // namespace engine
