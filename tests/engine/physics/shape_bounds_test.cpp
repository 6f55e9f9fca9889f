// The sure answers a query takes instead of Bullet's narrow phase must be Bullet's own answers:
// checked against Bullet over many shapes placed at random, most of them within a few
// millimetres of touching, where a bound too bold would show.
#include "engine/physics/detail/shape_bounds.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace physics_test {
namespace {

using engine::physics_detail::CapsuleSweep;
using engine::physics_detail::Overlap;
using engine::physics_detail::SphereOverlap;
using engine::physics_detail::SweepSurelyMisses;

class Bullet {
 public:
  Bullet() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {}

  // Whether Bullet's sweep of the capsule from `from` by `motion` meets the object.
  bool SweepHits(btConvexShape& capsule, const btVector3& from, const btVector3& motion,
                 btCollisionObject& object) {
    world_.addCollisionObject(&object);
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), from + motion);
    btCollisionWorld::ClosestConvexResultCallback result(start.getOrigin(), end.getOrigin());
    world_.convexSweepTest(&capsule, start, end, result);
    world_.removeCollisionObject(&object);
    return result.hasHit();
  }

  // Whether Bullet finds the sphere touching or inside the object, as the world's sphere check
  // asks (contacts at a distance of zero or less).
  bool SphereTouches(const btVector3& centre, btScalar radius, btCollisionObject& object) {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
    struct Touch final : btCollisionWorld::ContactResultCallback {
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) hit = true;
        return 0;
      }
      bool hit = false;
    } touch;
    world_.contactPairTest(&probe, &object, touch);
    return touch.hit;
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
};

struct Scene {
  std::unique_ptr<btConvexShape> shape;
  btCollisionObject object;
  btVector3 half;  // of the box around it
};

// A box (margin as the world builds it) or a sphere, turned at random in half the cases.
void Place(Scene& s, std::mt19937& rng) {
  std::uniform_real_distribution<float> size(0.05f, 3.0f), unit(-1.0f, 1.0f), coin(0.0f, 1.0f);
  if (coin(rng) < 0.75f) {
    const btVector3 half(size(rng), size(rng), size(rng));
    auto box = std::make_unique<btBoxShape>(half);
    box->setMargin(std::min({0.04f, half.x() * 0.5f, half.y() * 0.5f, half.z() * 0.5f}));
    s.half = half;
    s.shape = std::move(box);
  } else {
    const float r = size(rng) * 0.5f;
    s.half = btVector3(r, r, r);
    s.shape = std::make_unique<btSphereShape>(r);
  }
  btQuaternion turn = btQuaternion::getIdentity();
  if (coin(rng) < 0.5f)
    turn = btQuaternion(unit(rng), unit(rng), unit(rng), unit(rng)).normalized();
  s.object.setCollisionShape(s.shape.get());
  s.object.setWorldTransform(btTransform(turn, btVector3(unit(rng), unit(rng), unit(rng)) * 2));
}

// A point at `gap` outside one face of the box around the shape (or inside it, for a negative
// gap), somewhere over that face, in world coordinates; `normal` gets the face's outward normal.
btVector3 NearFace(const Scene& s, float gap, std::mt19937& rng, btVector3& normal) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> face(0, 5);
  const int f = face(rng);
  const int axis = f % 3;
  const float side = f < 3 ? 1.0f : -1.0f;
  btVector3 local(unit(rng) * s.half.x(), unit(rng) * s.half.y(), unit(rng) * s.half.z());
  local[axis] = side * (s.half[axis] + gap);
  btVector3 n(0, 0, 0);
  n[axis] = side;
  normal = s.object.getWorldTransform().getBasis() * n;
  return s.object.getWorldTransform() * local;
}

TEST(ShapeBounds, ASweepCalledASureMissIsOneBulletFindsNothingOn) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), near(-0.005f, 0.01f), radius(0.1f, 0.6f),
      cylinder(0.0f, 2.0f), length(0.0f, 1.5f), coin(0.0f, 1.0f), toward(-0.002f, 0.005f);
  Bullet bullet;
  int closeMisses = 0;
  for (int i = 0; i < 10000; ++i) {
    Scene s;
    Place(s, rng);
    btCapsuleShape capsule(radius(rng), cylinder(rng));
    // The capsule just off a face (or a little into it), moving along it, off it or into it;
    // or a sweep from anywhere around.
    btVector3 normal(0, 0, 0);
    const float gap = near(rng);
    btVector3 from = NearFace(s, gap, rng, normal);
    from += normal * capsule.getRadius();
    if (std::abs(normal.y()) > 0.5f)
      from.setY(from.y() + (normal.y() > 0 ? 1.0f : -1.0f) * capsule.getHalfHeight());
    btVector3 motion = btVector3(unit(rng), unit(rng), unit(rng)).normalized() * length(rng);
    if (coin(rng) < 0.6f) motion += normal * (toward(rng) - motion.dot(normal));
    const bool anywhere = coin(rng) < 0.2f;
    if (anywhere) from = btVector3(unit(rng), unit(rng), unit(rng)) * 4;
    if (!SweepSurelyMisses(CapsuleSweep(capsule, from, motion), s.object)) continue;
    EXPECT_FALSE(bullet.SweepHits(capsule, from, motion, s.object)) << "case " << i;
    if (!anywhere && gap < 0.01f) ++closeMisses;
  }
  EXPECT_GT(closeMisses, 200) << "too few sweeps within a centimetre of the shape to tell";
}

TEST(ShapeBounds, ASphereCalledSureIsSoForBullet) {
  std::mt19937 rng(32);
  std::uniform_real_distribution<float> near(-0.6f, 0.2f), radius(0.05f, 0.8f);
  Bullet bullet;
  int sure[2] = {0, 0};
  for (int i = 0; i < 10000; ++i) {
    Scene s;
    Place(s, rng);
    const float r = radius(rng);
    btVector3 normal(0, 0, 0);
    btVector3 centre = NearFace(s, near(rng), rng, normal);
    centre += normal * r;
    const Overlap overlap = SphereOverlap(centre, r, s.object);
    if (overlap == Overlap::Unsure) continue;
    ++sure[overlap == Overlap::Yes];
    EXPECT_EQ(bullet.SphereTouches(centre, r, s.object), overlap == Overlap::Yes) << "case " << i;
  }
  EXPECT_GT(sure[0], 200);
  EXPECT_GT(sure[1], 200);
}

}  // namespace
}  // namespace physics_test
