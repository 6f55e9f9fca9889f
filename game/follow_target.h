#pragma once
// Keeps this object at an offset from a target, following only the chosen axes (a camera that
// tracks the run from the side, the clean-up volume trailing the runner).
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace plankrun {

class FollowTarget : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;
  engine::Vec3 offset{0.0f};
  engine::Vec3 followAxes{0, 0, 1};  // 1: follow the target on that axis; 0: keep the start value
  float smoothing = 0;               // 0: snap; otherwise the fraction of the way closed per second

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  engine::Vec3 Goal() const;
  engine::Vec3 start_{0.0f};
};

}  // namespace plankrun
