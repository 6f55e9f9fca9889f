#pragma once
// Hinges this object's rigid body to the world, or to connectedBody. The joint takes effect when
// one of its bodies is dynamic; the pose at that moment is angle 0. A body that was moved,
// reparented or rescaled while kinematic therefore swings about its anchor where it is when it
// turns dynamic. A body that reaches a limit stops there (no bounce unless bounciness is set).
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/system_link.h"

namespace engine {

class RigidBody;

namespace physics_detail {
struct JointProxy;
class WorldImpl;
}  // namespace physics_detail

struct JointLimits {
  float min = 0.0f;         // degrees
  float max = 0.0f;         // degrees
  float bounciness = 0.0f;  // 0: stop dead at a limit, 1: bounce back at full speed
};

class HingeJoint final : public Component {
 public:
  Vec3 anchor{0.0f};             // this object's local space
  Vec3 axis{1.0f, 0.0f, 0.0f};   // this object's local space
  Ref<RigidBody> connectedBody;  // empty: hinged to the world
  bool useLimits = false;
  JointLimits limits;

  // Degrees about the axis (right-handed) since the joint took effect; 0 before that.
  float Angle() const;
  bool InEffect() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class physics_detail::WorldImpl;
  physics_detail::JointProxy* proxy_ = nullptr;
  SystemLink<physics_detail::WorldImpl> world_;
};

}  // namespace engine
