#pragma once
// The runner: stands on a pillar until a plank lands, runs along world +z to the next pillar's
// arrival trigger, falls under its own gravity and plays a jump on an upward swipe.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"

namespace engine {
class Animator;
class CharacterController;
}  // namespace engine

namespace plankrun {

class PlayerScript : public engine::Component {
 public:
  static constexpr float kJumpDuration = 0.2f;
  static constexpr float kGroundedFallSpeed = -2.0f;
  static constexpr float kArrivalEffectLife = 2.0f;

  float moveSpeed = 8;
  engine::Ref<engine::SceneObject> levelHandler;
  float gravity = -20;
  engine::Transform* groundCheck = nullptr;  // a child of the runner; lives as long as it
  float groundDistance = 0.4f;
  unsigned groundMask = ~0u;
  engine::Touch initTouch;
  float touchDistanceY = 0;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::CharacterController> cc;
  static inline bool startRunning = false;
  engine::Vec3 velocity{0};
  bool isGrounded = false;
  bool isJumping = false;

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void GravityFunctionality();
  void Jump();
  void NotJumping();
  void Arrive(engine::SceneObject& trigger);
  void PlayArrivalEffect(engine::Transform& pillar);
};

}  // namespace plankrun
