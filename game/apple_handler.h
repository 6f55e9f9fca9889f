#pragma once
// An apple hanging in a wide gap: the runner collects it once, and the count is stored at once.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"

namespace engine {
class ParticleEffect;
}

namespace plankrun {

class AppleHandler : public engine::Component {
 public:
  static constexpr float kLingerAfterCollect = 2.8f;
  engine::Ref<engine::ParticleEffect> appleBurst;
  engine::Ref<engine::SceneObject> appleMesh;
  bool Collected() const { return collected_; }
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // An apple counts once: its collider stays until the object goes, and the runner may touch it
  // again during that time.
  bool collected_ = false;
};

}  // namespace plankrun
