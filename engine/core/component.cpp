#include "engine/core/component.h"

#include "engine/core/runtime.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
  return object_->GetTransform();
}
Runtime& Component::GetRuntime() const {
  return object_->GetRuntime();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || destroyed_) return;
  if (enabled)
    GetRuntime().CreateAndEnable(*this);
  else
    GetRuntime().SendEnabled(*this, false);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

void Component::Schedule(CallThunk thunk, MethodKey key, float delay, float interval) {
  GetRuntime().Schedule(*this, thunk, key, delay, interval);
}
void Component::CancelScheduled(MethodKey key, bool matchKey) {
  GetRuntime().CancelScheduled(*this, key, matchKey);
}
bool Component::IsScheduled(MethodKey key, bool matchKey) const {
  return GetRuntime().IsScheduled(*this, key, matchKey);
}

RoutineId Component::StartRoutine(Routine routine) {
  return GetRuntime().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
  GetRuntime().StopRoutine(id);
}
void Component::StopAllRoutines() {
  GetRuntime().StopRoutinesOf(*this);
}

}  // namespace engine
