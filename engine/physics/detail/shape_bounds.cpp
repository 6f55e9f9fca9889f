#include "engine/physics/detail/shape_bounds.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

// A box in the object's frame that holds its shape, margin included.
struct LocalBox {
  btVector3 centre;
  btVector3 half;
};

LocalBox BoxAround(const btCollisionShape& shape) {
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
    return {btVector3(0, 0, 0), static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin()};
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
    return {btVector3(0, 0, 0), btVector3(r, r, r)};
  }
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  return {(lo + hi) * btScalar(0.5), (hi - lo) * btScalar(0.5)};
}

// How far a point (relative to a box's centre, in its axes) lies outside the box.
btScalar OutsideBy(const btVector3& p, const btVector3& half) {
  btVector3 excess;
  for (int i = 0; i < 3; ++i) excess[i] = std::max(btScalar(0), std::abs(p[i]) - half[i]);
  return excess.length();
}

// The gap between the box around `other` and the one around `self` along one of self's axes (the
// widest), negative where they overlap along all three.
btScalar GapAlongAxesOf(const btCollisionObject& self, const btCollisionObject& other) {
  const btTransform& pose = self.getWorldTransform();
  const btTransform& otherPose = other.getWorldTransform();
  const LocalBox box = BoxAround(*self.getCollisionShape());
  const LocalBox otherBox = BoxAround(*other.getCollisionShape());
  const btVector3 centre = pose.invXform(otherPose * otherBox.centre) - box.centre;
  const btMatrix3x3 turn = pose.getBasis().transposeTimes(otherPose.getBasis());
  btScalar gap = -BT_LARGE_FLOAT;
  for (int i = 0; i < 3; ++i) {
    const btScalar reach = std::abs(turn[i][0]) * otherBox.half[0] +
                           std::abs(turn[i][1]) * otherBox.half[1] +
                           std::abs(turn[i][2]) * otherBox.half[2];
    gap = std::max(gap, std::abs(centre[i]) - box.half[i] - reach);
  }
  return gap;
}

// Whether the point of box `inner` nearest the centre of box `outer` (kSureGap inside the first)
// lies kSureGap inside the second too. Inside the boxes without their margins, so that it holds
// both for Bullet's box-box test (sharp boxes) and for its closest points (the inner box grown by
// the margin, rounded at the edges).
bool DeepPointOfIn(const btCollisionObject& inner, const btCollisionObject& outer) {
  const btVector3 innerHalf =
      static_cast<const btBoxShape*>(inner.getCollisionShape())->getHalfExtentsWithoutMargin();
  const btVector3 outerHalf =
      static_cast<const btBoxShape*>(outer.getCollisionShape())->getHalfExtentsWithoutMargin();
  const btVector3 toward =
      inner.getWorldTransform().invXform(outer.getWorldTransform().getOrigin());
  btVector3 point;
  for (int i = 0; i < 3; ++i) {
    const btScalar reach = innerHalf[i] - kSureGap;
    if (reach < 0) return false;
    point[i] = std::clamp(toward[i], -reach, reach);
  }
  const btVector3 inOuter = outer.getWorldTransform().invXform(inner.getWorldTransform() * point);
  for (int i = 0; i < 3; ++i)
    if (std::abs(inOuter[i]) > outerHalf[i] - kSureGap) return false;
  return true;
}

}  // namespace

bool SurelyApart(const btCollisionObject& a, const btCollisionObject& b, btScalar distance) {
  const btScalar gap = std::max(GapAlongAxesOf(a, b), GapAlongAxesOf(b, a));
  return gap > distance + kSureGap;
}

bool BoxesSurelyOverlap(const btCollisionObject& a, const btCollisionObject& b) {
  if (a.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE ||
      b.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
    return false;
  return DeepPointOfIn(a, b) || DeepPointOfIn(b, a);
}

SweptCapsule CapsuleSweep(const btCapsuleShape& shape, const btVector3& from,
                          const btVector3& motion) {
  btVector3 half(0, 0, 0);
  half[shape.getUpAxis()] = shape.getHalfHeight();
  return {from, half, motion, shape.getRadius()};
}

bool SweepSurelyMisses(const SweptCapsule& sweep, const btCollisionObject& object) {
  const btTransform& pose = object.getWorldTransform();
  const LocalBox box = BoxAround(*object.getCollisionShape());
  // In the box's frame the segment sweeps a parallelogram; a gap between the two along any of
  // the box's axes is a gap between the shapes at least as wide.
  const btVector3 from = pose.invXform(sweep.from) - box.centre;
  const btVector3 segment = sweep.halfSegment * pose.getBasis();
  const btVector3 motion = sweep.motion * pose.getBasis();
  btScalar gap = -BT_LARGE_FLOAT;
  for (int i = 0; i < 3; ++i) {
    const btScalar reach = std::abs(segment[i]);
    const btScalar lo = from[i] - reach + std::min(btScalar(0), motion[i]);
    const btScalar hi = from[i] + reach + std::max(btScalar(0), motion[i]);
    gap = std::max({gap, lo - box.half[i], -box.half[i] - hi});
  }
  return gap - sweep.radius > kSureGap;
}

Overlap SphereOverlap(const btVector3& centre, btScalar radius, const btCollisionObject& object) {
  const btCollisionShape& shape = *object.getCollisionShape();
  const LocalBox box = BoxAround(shape);
  const btVector3 p = object.getWorldTransform().invXform(centre) - box.centre;
  if (OutsideBy(p, box.half) > radius + kSureGap) return Overlap::No;
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    // Bullet's box is its inner box grown by the margin, so rounded at the edges.
    const auto& b = static_cast<const btBoxShape&>(shape);
    if (OutsideBy(p, b.getHalfExtentsWithoutMargin()) < radius + b.getMargin() - kSureGap)
      return Overlap::Yes;
  } else if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
    if (p.length() < radius + r - kSureGap) return Overlap::Yes;
  }
  return Overlap::Unsure;
}

}  // namespace engine::physics_detail
