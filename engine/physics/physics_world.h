#pragma once
// The physics world of a runtime, on Bullet. Add one with
// runtime.AddSubsystem(std::make_unique<PhysicsWorld>()); components find it themselves.
//
// Each fixed step: colliders and kinematic bodies whose transforms changed are synced, the world
// steps once (the runtime's accumulator already fixes the step), dynamic bodies write their pose
// back, then trigger enter/exit callbacks are delivered from a snapshot, so callbacks may destroy
// or deactivate objects and move transforms.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/physics/physics.h"

namespace engine {

class Component;
class Runtime;

namespace physics_detail {
class WorldImpl;
WorldImpl* FindWorld(const Component& component);
}  // namespace physics_detail

class PhysicsWorld final : public Subsystem {
 public:
  static constexpr int kLayerCount = 32;
  static inline const Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world installed in the given (or current) runtime; nullptr when there is none.
  static PhysicsWorld* Of(const Runtime& runtime);
  static PhysicsWorld* Current();

  void StepPhysics(float step) override;

  void SetGravity(Vec3 gravity);
  Vec3 Gravity() const;
  // Moves everything in the world by `offset` at once (a floating origin): bodies keep their
  // velocities, kinematic ones gain none from the jump, and joints hinged to the world move with
  // them. The caller moves the transforms by the same offset in the same frame.
  void ShiftOrigin(Vec3 offset);
  // Layers 0..31; every pair collides until told otherwise. Out-of-range layers are refused.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  bool CheckSphere(Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers) const;
  std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                       QueryTriggers triggers) const;
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                    QueryTriggers triggers) const;

 private:
  // Only the physics components reach the Bullet world, through FindWorld.
  friend physics_detail::WorldImpl* physics_detail::FindWorld(const Component& component);
  physics_detail::WorldImpl& Impl() { return *impl_; }

  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
