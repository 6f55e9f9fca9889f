#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace engine {

void AnimatorSystem::Register(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    animators_.push_back(&animator);
}

void AnimatorSystem::Unregister(Animator& animator) {
  auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  if (updating_)
    *it = nullptr;
  else
    animators_.erase(it);
}

std::size_t AnimatorSystem::Count() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::UpdateAnimators(float dt) {
  updating_ = true;
  // Animators enabled by an event start on the next frame.
  const std::size_t count = animators_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Animator* a = animators_[i]) a->Tick(dt);
  updating_ = false;
  std::erase(animators_, nullptr);
}

}  // namespace engine
