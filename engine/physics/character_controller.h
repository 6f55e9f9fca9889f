#pragma once
// A walking capsule moved by Move(): it sweeps through the world at once (no physics step needed),
// stops at and slides along solid colliders on the layers it collides with, and passes through
// triggers, which report the contact on both sides at the next physics step. The capsule stays
// upright whatever its object's rotation. Gravity is the caller's business.
#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags f) {
  return (static_cast<unsigned>(flags) & static_cast<unsigned>(f)) != 0;
}

class CharacterController final : public Collider {
 public:
  ColliderField<float> radius{this, 0.5f};
  ColliderField<float> height{this, 2.0f};  // end to end, caps included
  float skinWidth = 0.02f;  // gap kept from what it touches, so the next sweep starts clear

  // Moves by motion (world units), colliding and sliding; returns what it touched.
  CollisionFlags Move(Vec3 motion);
  CollisionFlags Flags() const { return flags_; }
  // Whether the last Move touched something below.
  bool IsGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }

  ColliderShape Shape() const override;

 private:
  CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace engine
