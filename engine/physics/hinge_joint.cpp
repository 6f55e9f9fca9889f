#include "engine/physics/hinge_joint.h"

#include "engine/physics/detail/world_impl.h"

namespace engine {

void HingeJoint::OnEnable() {
  world_.Join(physics_detail::FindWorld(*this), *this);
}

void HingeJoint::OnDisable() {
  world_.Leave(*this);
}

void HingeJoint::OnDestroy() {
  world_.Leave(*this);
}

float HingeJoint::Angle() const {
  if (!proxy_) return 0.0f;
  auto* world = physics_detail::FindWorld(*this);
  return world ? world->JointAngle(*proxy_) : 0.0f;
}

bool HingeJoint::InEffect() const {
  return proxy_ && proxy_->constraint;
}

}  // namespace engine
