// The sure answers a query takes instead of Bullet's narrow phase must be Bullet's own answers:
// checked against Bullet over many shapes placed at random, most of them within a few
// millimetres of touching, where a bound too bold would show.
#include "engine/physics/detail/shape_bounds.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace physics_test {
namespace {

using engine::physics_detail::BoxesSurelyOverlap;
using engine::physics_detail::CapsuleSweep;
using engine::physics_detail::Overlap;
using engine::physics_detail::SphereOverlap;
using engine::physics_detail::SurelyApart;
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

  // Bullet's distance between two convex shapes (negative where they overlap), by its own
  // closest-point search.
  static btScalar Distance(const btCollisionObject& a, const btCollisionObject& b) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector detector(static_cast<const btConvexShape*>(a.getCollisionShape()),
                               static_cast<const btConvexShape*>(b.getCollisionShape()), &simplex,
                               &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = a.getWorldTransform();
    input.m_transformB = b.getWorldTransform();
    btPointCollector closest;
    detector.getClosestPoints(input, closest, nullptr);
    return closest.m_distance;
  }

  // Whether a step of Bullet's world finds the two touching or overlapping, as the world's trigger
  // pairs count it (a point at a distance of zero or less in their manifold).
  bool Touch(btCollisionObject& a, btCollisionObject& b) {
    world_.addCollisionObject(&a);
    world_.addCollisionObject(&b);
    world_.performDiscreteCollisionDetection();
    bool hit = false;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
      for (int k = 0; k < m->getNumContacts(); ++k)
        if (m->getContactPoint(k).getDistance() <= 0) hit = true;
    }
    world_.removeCollisionObject(&a);
    world_.removeCollisionObject(&b);
    return hit;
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

// A capsule, a box or a sphere, turned at random in half the cases, just off a face of the box
// around `near` (or a little into it) or anywhere around.
void PlaceBeside(Scene& s, const Scene& near, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), coin(0.0f, 1.0f), gap(-0.05f, 0.1f),
      radius(0.1f, 0.6f), cylinder(0.0f, 2.0f);
  if (coin(rng) < 0.3f) {
    const float r = radius(rng);
    const float h = cylinder(rng);
    s.half = btVector3(r, r + h * 0.5f, r);
    s.shape = std::make_unique<btCapsuleShape>(r, h);
    s.object.setCollisionShape(s.shape.get());
    s.object.setWorldTransform(btTransform::getIdentity());
  } else {
    Place(s, rng);
  }
  btVector3 normal(0, 0, 0);
  btVector3 at = NearFace(near, gap(rng), rng, normal);
  const btMatrix3x3& basis = s.object.getWorldTransform().getBasis();
  btScalar reach = 0;
  for (int j = 0; j < 3; ++j) reach += std::abs(normal.dot(basis.getColumn(j))) * s.half[j];
  at += normal * reach;
  if (coin(rng) < 0.2f) at = btVector3(unit(rng), unit(rng), unit(rng)) * 4;
  s.object.getWorldTransform().setOrigin(at);
}

// A box resting `depth` into the middle of a face of box `on`, turned as that one is.
void Stack(Scene& s, const Scene& on, float depth, std::mt19937& rng) {
  std::uniform_real_distribution<float> size(0.05f, 3.0f);
  std::uniform_int_distribution<int> face(0, 5);
  const btVector3 half(size(rng), size(rng), size(rng));
  auto box = std::make_unique<btBoxShape>(half);
  box->setMargin(std::min({0.04f, half.x() * 0.5f, half.y() * 0.5f, half.z() * 0.5f}));
  s.half = half;
  s.shape = std::move(box);
  const int f = face(rng);
  btVector3 local(0, 0, 0);
  local[f % 3] = (f < 3 ? 1.0f : -1.0f) * (on.half[f % 3] + half[f % 3] - depth);
  s.object.setCollisionShape(s.shape.get());
  s.object.setWorldTransform(btTransform(on.object.getWorldTransform().getRotation(),
                                         on.object.getWorldTransform() * local));
}

TEST(ShapeBounds, TwoShapesCalledSurelyApartOrOverlappingAreSoForBullet) {
  std::mt19937 rng(33);
  std::uniform_real_distribution<float> contact(0.0f, 0.1f), overlap(-0.02f, 0.15f);
  Bullet bullet;
  int close[2] = {0, 0};
  for (int i = 0; i < 20000; ++i) {
    Scene a, b;
    Place(a, rng);
    if (i % 2 == 0 && a.shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
      Stack(b, a, overlap(rng), rng);
    else
      PlaceBeside(b, a, rng);
    const float distance = contact(rng);
    if (SurelyApart(a.object, b.object, distance)) {
      const btScalar apart = Bullet::Distance(a.object, b.object);
      EXPECT_GT(apart, distance) << "case " << i;
      if (apart < distance + 0.01f) ++close[0];
    }
    if (BoxesSurelyOverlap(a.object, b.object)) {
      EXPECT_TRUE(bullet.Touch(a.object, b.object)) << "case " << i;
      // Both margins deep is where the claim begins (it leaves them out).
      const btScalar margins = a.shape->getMargin() + b.shape->getMargin();
      if (Bullet::Distance(a.object, b.object) > -margins - 0.01f) ++close[1];
    }
  }
  EXPECT_GT(close[0], 100) << "too few pairs called apart within a centimetre of touching";
  EXPECT_GT(close[1], 100) << "too few boxes called overlapping within a centimetre of the bound";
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
