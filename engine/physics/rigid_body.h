#pragma once
// A body that moves: kinematic bodies follow their transform; dynamic ones move under gravity and
// forces and write their pose back to the transform after each physics step. The body's shape is
// made of the solid colliders on its own object; its mass is spread over them by volume (over its
// triggers when it has no solid collider). Field changes take effect at the next physics step, so
// a body switched from kinematic to dynamic takes its mass properties from its colliders' size at
// that moment.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/system_link.h"

namespace engine {

namespace physics_detail {
struct BodyProxy;
class WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
  Force,          // dv = F / m * step, spread over the next step
  Acceleration,   // dv = a * step, whatever the mass
  Impulse,        // dv = F / m, at once
  VelocityChange  // dv = v, at once, whatever the mass
};

class RigidBody final : public Component {
 public:
  float mass = 1.0f;  // kilograms; zero or less is clamped with an error line
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;          // fraction of linear speed lost per second (0..1)
  float angularDrag = 0.05f;  // the same for spin

  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  Vec3 AngularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(Vec3 velocity);
  // Forces are gathered and applied in the next physics step; kinematic bodies ignore them.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class physics_detail::WorldImpl;
  physics_detail::BodyProxy* proxy_ = nullptr;
  SystemLink<physics_detail::WorldImpl> world_;
};

}  // namespace engine
