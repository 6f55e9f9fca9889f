#pragma once
// One plank: grows while held (through the level controller's sizing step), swings down on its
// hinge when let go, and decides the run by what its collider touches.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"

namespace engine {
class RigidBody;
class Collider;
class HingeJoint;
}  // namespace engine

namespace plankrun {

class PlankScript final : public engine::Component {
 public:
  static constexpr float kGameOverCheckDelay = 0.8f;
  static constexpr float kRestTolerance = 1.0f;  // degrees short of the hinge stop

  engine::Ref<engine::SceneObject> gameOverMenu;
  engine::Ref<engine::SceneObject> originalPlank;
  engine::Ref<engine::SceneObject> plank_1;
  engine::Ref<engine::SceneObject> plank_2;
  float plankForce = 0;
  bool spawnObs = true;
  engine::Ref<engine::RigidBody> rb;
  bool reachedSupportPoint = false;
  bool startRotation = false;
  bool plankScalingActive = false;
  static inline bool increaseScore = false;
  bool entered = false;

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void GameOver();
  void BreakOn(engine::SceneObject& spike);
  // The object's hinge, looked up again only once the one found is gone.
  engine::HingeJoint* Hinge();

  engine::Ref<engine::HingeJoint> hinge_;
};

}  // namespace plankrun
