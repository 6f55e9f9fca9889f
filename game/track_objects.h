#pragma once
// Small components along the track: the turning spike, the apple, and the clean-up marker.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"

namespace engine {
class ParticleEffect;
}

namespace plankrun {

inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kObjectDestroyerTag = "ObjectDestroyer";

class SpikeScript : public engine::Component {
 public:
  float rotateSpeed = 90;  // degrees per second about the spike's own up axis
  void OnUpdate() override;
};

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

// Removes its object when the clean-up volume reaches it, on entering or on leaving.
class ObjectDestroyer : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace plankrun
