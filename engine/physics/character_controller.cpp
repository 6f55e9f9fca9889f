#include "engine/physics/character_controller.h"

#include "engine/physics/detail/world_impl.h"

namespace engine {

CollisionFlags CharacterController::Move(Vec3 motion) {
  auto* world = Proxy() ? physics_detail::FindWorld(*this) : nullptr;
  if (!world) {
    // Inert without a world: it still moves, colliding with nothing.
    if (IsFinite(motion)) GetTransform().SetPosition(GetTransform().Position() + motion);
    flags_ = CollisionFlags::None;
    return flags_;
  }
  flags_ = world->MoveController(*Proxy(), motion);
  return flags_;
}

ColliderShape CharacterController::Shape() const {
  return {ShapeKind::Capsule, centre, Vec3(radius.Get(), height.Get(), 0.0f), Axis::Y, true};
}

}  // namespace engine
