#pragma once
// Bullet shapes from collider descriptions, with the object's world scale baked in.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine::physics_detail {

std::unique_ptr<btConvexShape> BuildShape(const ColliderShape& shape, Vec3 scale);
float ShapeVolume(const ColliderShape& shape, Vec3 scale);
// Where the shape sits in its object's frame, with the scale applied to its centre.
btTransform ShapeFrame(const ColliderShape& shape, Vec3 scale);
// Clamps sizes to something Bullet can hold; false when the description had to be changed.
bool SanitizeShape(ColliderShape& shape);
// A world scale as the shapes use it: positive per axis.
Vec3 ShapeScale(Vec3 worldScale);
// Whether a shape built at `built` must be built again for `now`. A world scale read back from a
// turning object wobbles in its last bits; that is not a new size.
bool ScaleChanged(Vec3 built, Vec3 now);

}  // namespace engine::physics_detail
