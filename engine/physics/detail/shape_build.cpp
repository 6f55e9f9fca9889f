#include "engine/physics/detail/shape_build.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/detail/world_impl.h"

namespace engine::physics_detail {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

int AxisIndex(Axis axis) {
  return static_cast<int>(axis);
}

struct CapsuleDims {
  float radius;
  float cylinder;  // straight part between the caps
};

CapsuleDims Capsule(const ColliderShape& shape, Vec3 scale) {
  const int a = AxisIndex(shape.axis);
  const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
  const float radius = std::max(shape.size.x * across, WorldImpl::kMinExtent);
  const float height = shape.size.y * scale[a];
  return {radius, std::max(0.0f, height - 2.0f * radius)};
}

Vec3 BoxHalf(const ColliderShape& shape, Vec3 scale) {
  return glm::max(shape.size * scale * 0.5f, Vec3(WorldImpl::kMinExtent));
}

float SphereRadius(const ColliderShape& shape, Vec3 scale) {
  const float s = std::max({scale.x, scale.y, scale.z});
  return std::max(shape.size.x * s, WorldImpl::kMinExtent);
}

bool FixPositive(float& v) {
  if (std::isfinite(v) && v > 0.0f) return true;
  v = WorldImpl::kMinExtent;
  return false;
}

}  // namespace

std::unique_ptr<btConvexShape> BuildShape(const ColliderShape& shape, Vec3 scale) {
  switch (shape.kind) {
    case ShapeKind::Box: {
      const Vec3 half = BoxHalf(shape, scale);
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
      const float smallest = std::min({half.x, half.y, half.z});
      box->setMargin(std::min(WorldImpl::kDefaultMargin, smallest * 0.5f));
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(SphereRadius(shape, scale));
    case ShapeKind::Capsule: {
      const CapsuleDims d = Capsule(shape, scale);
      switch (shape.axis) {
        case Axis::X:
          return std::make_unique<btCapsuleShapeX>(d.radius, d.cylinder);
        case Axis::Y:
          return std::make_unique<btCapsuleShape>(d.radius, d.cylinder);
        case Axis::Z:
          return std::make_unique<btCapsuleShapeZ>(d.radius, d.cylinder);
      }
    }
  }
  return std::make_unique<btSphereShape>(WorldImpl::kMinExtent);
}

float ShapeVolume(const ColliderShape& shape, Vec3 scale) {
  switch (shape.kind) {
    case ShapeKind::Box: {
      const Vec3 h = BoxHalf(shape, scale);
      return 8.0f * h.x * h.y * h.z;
    }
    case ShapeKind::Sphere: {
      const float r = SphereRadius(shape, scale);
      return 4.0f / 3.0f * kPi * r * r * r;
    }
    case ShapeKind::Capsule: {
      const CapsuleDims d = Capsule(shape, scale);
      return kPi * d.radius * d.radius * (d.cylinder + 4.0f / 3.0f * d.radius);
    }
  }
  return 0.0f;
}

btTransform ShapeFrame(const ColliderShape& shape, Vec3 scale) {
  return btTransform(btQuaternion::getIdentity(), ToBt(shape.centre * scale));
}

bool SanitizeShape(ColliderShape& shape) {
  bool ok = true;
  if (!IsFinite(shape.centre)) {
    shape.centre = Vec3(0.0f);
    ok = false;
  }
  switch (shape.kind) {
    case ShapeKind::Box:
      ok &= FixPositive(shape.size.x);
      ok &= FixPositive(shape.size.y);
      ok &= FixPositive(shape.size.z);
      break;
    case ShapeKind::Sphere:
      ok &= FixPositive(shape.size.x);
      shape.size = Vec3(shape.size.x);
      break;
    case ShapeKind::Capsule:
      ok &= FixPositive(shape.size.x);
      ok &= FixPositive(shape.size.y);
      break;
  }
  return ok;
}

Vec3 ShapeScale(Vec3 worldScale) {
  Vec3 s = glm::abs(worldScale);
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(s[i])) s[i] = 1.0f;
  return s;
}

bool ScaleChanged(Vec3 built, Vec3 now) {
  constexpr float kRelative = 1e-5f;
  for (int i = 0; i < 3; ++i)
    if (std::abs(now[i] - built[i]) > kRelative * std::max(std::abs(built[i]), 1e-3f)) return true;
  return false;
}

}  // namespace engine::physics_detail
