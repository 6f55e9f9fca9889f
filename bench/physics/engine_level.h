#pragma once
// The benchmark level built from our components in a headless runtime with a PhysicsWorld.
#include <array>
#include <memory>

#include "bench/physics/level_layout.h"
#include "engine/core/runtime.h"

namespace engine {
class CharacterController;
class PhysicsWorld;
class RigidBody;
}  // namespace engine

namespace physics_bench {

class EngineLevel {
 public:
  explicit EngineLevel(int scenery = 0);  // static boxes beside the row (Scenery)
  ~EngineLevel();
  EngineLevel(const EngineLevel&) = delete;
  EngineLevel& operator=(const EngineLevel&) = delete;

  // One fixed step of physics work: the runner's Move, then the world's step.
  void Step();
  // Puts the plank and the halves back where they started, at rest.
  void Recycle();

  float RunnerX() const;
  float PlankAngle() const;
  long TriggerEnters() const { return enters_; }

 private:
  std::unique_ptr<engine::Runtime> rt_;
  engine::PhysicsWorld* world_ = nullptr;
  engine::CharacterController* runner_ = nullptr;
  engine::RigidBody* plank_ = nullptr;
  std::array<engine::RigidBody*, 2> halves_{};
  RunnerPath path_;
  long enters_ = 0;
};

}  // namespace physics_bench
