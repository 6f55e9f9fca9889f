#include "engine/physics/collider.h"

#include "engine/physics/detail/world_impl.h"

namespace engine {

void Collider::OnEnable() {
  if (auto* world = physics_detail::FindWorld(*this)) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (auto* world = physics_detail::FindWorld(*this)) world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (auto* world = physics_detail::FindWorld(*this)) world->RemoveCollider(*this);
}

ColliderShape BoxCollider::Shape() const {
  return {ShapeKind::Box, centre, size, Axis::Y, false};
}

ColliderShape SphereCollider::Shape() const {
  return {ShapeKind::Sphere, centre, Vec3(radius), Axis::Y, false};
}

ColliderShape CapsuleCollider::Shape() const {
  return {ShapeKind::Capsule, centre, Vec3(radius, height, 0.0f), axis, false};
}

}  // namespace engine
