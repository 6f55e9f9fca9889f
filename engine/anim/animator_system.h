#pragma once
// Updates every enabled Animator at step 6 of the frame, after the tweens. Add one per runtime:
//   rt.AddSubsystem(std::make_unique<engine::AnimatorSystem>());
#include <cstddef>
#include <vector>

#include "engine/core/subsystem.h"

namespace engine {

class Animator;

class AnimatorSystem : public Subsystem {
 public:
  void UpdateAnimators(float dt) override;
  void Register(Animator& animator);
  void Unregister(Animator& animator);
  std::size_t Count() const;

 private:
  std::vector<Animator*> animators_;  // null slots are compacted after each update
  bool updating_ = false;
};

}  // namespace engine
