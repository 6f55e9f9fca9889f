#include "game/follow_target.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace plankrun {

void FollowTarget::OnStart() {
  start_ = GetTransform().Position();
  if (target) GetTransform().SetPosition(Goal());
}

engine::Vec3 FollowTarget::Goal() const {
  const engine::Vec3 t = target->GetTransform().Position() + offset;
  return start_ + (t - start_) * followAxes;
}

void FollowTarget::OnLateUpdate() {
  if (!target) return;
  engine::Vec3 goal = Goal();
  engine::Vec3 now = GetTransform().Position();
  if (smoothing > 0) {
    const float k = 1.0f - std::exp(-smoothing * engine::Time::Delta());
    goal = now + (goal - now) * k;
  }
  GetTransform().SetPosition(goal);
}

}  // namespace plankrun
