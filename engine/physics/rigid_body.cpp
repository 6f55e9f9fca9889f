#include "engine/physics/rigid_body.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/detail/world_impl.h"

namespace engine {
namespace {

bool Finite(Vec3 v, const RigidBody& rb, const char* what) {
  if (IsFinite(v)) return true;
  Log::Error(std::string("RigidBody.") + what + " on '" + rb.Object().name +
             "': the vector must be finite; ignored");
  return false;
}

}  // namespace

using physics_detail::ToBt;
using physics_detail::ToVec3;

void RigidBody::OnEnable() {
  world_.Join(physics_detail::FindWorld(*this), *this);
}

void RigidBody::OnDisable() {
  world_.Leave(*this);
}

void RigidBody::OnDestroy() {
  world_.Leave(*this);
}

Vec3 RigidBody::Velocity() const {
  return proxy_ && proxy_->rigid ? ToVec3(proxy_->rigid->getLinearVelocity()) : Vec3(0.0f);
}

void RigidBody::SetVelocity(Vec3 velocity) {
  if (!Finite(velocity, *this, "SetVelocity") || !proxy_ || !proxy_->Dynamic()) return;
  proxy_->rigid->setLinearVelocity(ToBt(velocity));
  proxy_->rigid->activate(true);
}

Vec3 RigidBody::AngularVelocity() const {
  return proxy_ && proxy_->rigid ? ToVec3(proxy_->rigid->getAngularVelocity()) : Vec3(0.0f);
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
  if (!Finite(velocity, *this, "SetAngularVelocity") || !proxy_ || !proxy_->Dynamic()) return;
  proxy_->rigid->setAngularVelocity(ToBt(velocity));
  proxy_->rigid->activate(true);
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  if (!Finite(force, *this, "AddForce") || !proxy_) return;
  switch (mode) {
    case ForceMode::Force:
      proxy_->pendingForce += force;
      break;
    case ForceMode::Acceleration:
      proxy_->pendingAcceleration += force;
      break;
    case ForceMode::Impulse:
      proxy_->pendingImpulse += force;
      break;
    case ForceMode::VelocityChange:
      proxy_->pendingVelocityChange += force;
      break;
  }
}

bool RigidBody::IsSleeping() const {
  return proxy_ && proxy_->rigid && proxy_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
  if (proxy_ && proxy_->Dynamic()) proxy_->rigid->activate(true);
}

}  // namespace engine
