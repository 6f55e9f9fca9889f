#include "engine/physics/collider.h"

#include "engine/physics/detail/world_impl.h"

namespace engine {

void Collider::OnEnable() {
  world_.Join(physics_detail::FindWorld(*this), *this);
}

void Collider::OnDisable() {
  world_.Leave(*this);
}

void Collider::OnDestroy() {
  world_.Leave(*this);
}

void Collider::FieldChanged() {
  if (proxy_) proxy_->world->MarkChanged(*proxy_);
}

ColliderShape BoxCollider::Shape() const {
  return {ShapeKind::Box, centre, size, Axis::Y, false};
}

ColliderShape SphereCollider::Shape() const {
  return {ShapeKind::Sphere, centre, Vec3(radius.Get()), Axis::Y, false};
}

ColliderShape CapsuleCollider::Shape() const {
  return {ShapeKind::Capsule, centre, Vec3(radius.Get(), height.Get(), 0.0f), axis, false};
}

}  // namespace engine
