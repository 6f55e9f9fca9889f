#pragma once
// Sure answers about a Bullet object from a box around its shape, far cheaper than Bullet's own
// narrow phase: whether a query surely misses the object or surely meets it. A query asks Bullet
// only where neither is sure, so its answer stays Bullet's bit for bit.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// Farther than this from a shape is surely clear of it, and this deep inside surely touches it:
// Bullet's sweeps stop within a millimetre of a surface, and its distances are never shorter
// than the true ones by more than rounding.
inline constexpr btScalar kSureGap = 0.002f;

// A capsule swept along a straight line, without turning.
struct SweptCapsule {
  btVector3 from;         // the centre of its core segment at the start
  btVector3 halfSegment;  // from that centre to one end of the segment, in world axes
  btVector3 motion;
  btScalar radius = 0;
};

// The capsule's core of a Bullet capsule at `from`, upright as the sweep holds it.
SweptCapsule CapsuleSweep(const btCapsuleShape& shape, const btVector3& from,
                          const btVector3& motion);

// Whether the swept capsule stays at least kSureGap away from the object's shape all the way, so
// that a convex sweep would report no hit on it.
bool SweepSurelyMisses(const SweptCapsule& sweep, const btCollisionObject& object);

// Whether the two objects' shapes stay more than `distance` + kSureGap apart: a gap that wide
// along one of the axes of the box around either.
bool SurelyApart(const btCollisionObject& a, const btCollisionObject& b, btScalar distance);

// Whether two box shapes overlap by at least kSureGap: a point lies that deep inside both, margins
// left out.
bool BoxesSurelyOverlap(const btCollisionObject& a, const btCollisionObject& b);

enum class Overlap { No, Yes, Unsure };

// Whether a sphere surely misses the object's shape, surely overlaps it (a box or a sphere, by at
// least kSureGap), or neither.
Overlap SphereOverlap(const btVector3& centre, btScalar radius, const btCollisionObject& object);

}  // namespace engine::physics_detail
