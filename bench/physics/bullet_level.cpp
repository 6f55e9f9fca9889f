#include "bench/physics/bullet_level.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace physics_bench {
namespace {

// Collision groups: the broadphase pairs only what needs Bullet's contacts (bodies with
// everything, triggers with what moves); the runner meets solids through its sweeps alone.
constexpr int kFixedGroup = 1;
constexpr int kBodyGroup = 2;
constexpr int kTriggerGroup = 4;
constexpr int kRunnerGroup = 8;

constexpr int kRunnerId = 100;
constexpr int kMaxSlides = 4;
constexpr btScalar kMinMove = 1e-5f;
constexpr btScalar kParallel = 1e-4f;
constexpr int kMaxSweptTriggers = 8;

btScalar Radians(float degrees) {
  return degrees * std::numbers::pi_v<float> / 180.0f;
}
btVector3 Bt(Vec v) {
  return btVector3(v.x, v.y, v.z);
}
btQuaternion HalfTilt() {
  return btQuaternion(btVector3(1, 0, 0), Radians(kHalfTiltDegrees));
}

std::uint64_t PairKey(int a, int b) {
  if (b < a) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
}

bool IsTrigger(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

struct SlideSweep final : btCollisionWorld::ConvexResultCallback {
  SlideSweep(const btVector3& dir, bool withTriggers) : dir(dir) {
    m_collisionFilterGroup = kRunnerGroup;
    m_collisionFilterMask = kFixedGroup | kBodyGroup | (withTriggers ? kTriggerGroup : 0);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_hitCollisionObject;
    if (IsTrigger(o)) {
      if (triggerCount < kMaxSweptTriggers)
        triggers[static_cast<std::size_t>(triggerCount++)] = {o->getUserIndex(), r.m_hitFraction};
      return m_closestHitFraction;
    }
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) >= -kParallel) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    return r.m_hitFraction;
  }

  struct Crossed {
    int id;
    btScalar fraction;
  };
  btVector3 dir;
  btVector3 normal{0, 1, 0};
  std::array<Crossed, kMaxSweptTriggers> triggers{};
  int triggerCount = 0;
};

}  // namespace

bool TriggerSkippingDispatcher::needsCollision(const btCollisionObject* a,
                                               const btCollisionObject* b) {
  if (skipTriggers && (IsTrigger(a) || IsTrigger(b))) return false;
  return btCollisionDispatcher::needsCollision(a, b);
}

BulletLevel::BulletLevel(int scenery) {
  world_.setGravity(btVector3(0, kGravity, 0));
  world_.getSolverInfo().m_numIterations = kSolverIterations;  // as the engine's world
  world_.setForceUpdateAllAabbs(false);
  int id = 0;
  for (int i = 0; i < kPillars; ++i) AddFixed(Pillar(i), false, id++);
  for (int i = 0; i < scenery; ++i) AddFixed(Scenery(i), false, id++);
  for (const BoxSpec& entry : kTriggers) AddFixed(entry, true, id++);

  btRigidBody& plank = AddBody(kPlank, btQuaternion::getIdentity(), kPlankMass, id++);
  const btTransform frameA(btQuaternion::getIdentity(), Bt(kPlankAnchor));  // z along the hinge
  plankReference_ = plank.getCenterOfMassTransform() * frameA;
  hinge_ = std::make_unique<btHingeConstraint>(plank, frameA, false);
  hinge_->setFrames(frameA, plankReference_);
  hinge_->setLimit(Radians(kPlankLowDegrees), Radians(kPlankHighDegrees), 1.0f, 0.6f, 0.0f);
  world_.addConstraint(hinge_.get(), true);
  for (const BoxSpec& entry : kHalves) AddBody(entry, HalfTilt(), kHalfMass, id++);

  runner_.setCollisionShape(&runnerShape_);
  runner_.setUserIndex(kRunnerId);
  runner_.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
  runner_.forceActivationState(DISABLE_DEACTIVATION);
  runner_.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(kRunnerStart)));
  world_.addCollisionObject(&runner_, kRunnerGroup, kTriggerGroup | kBodyGroup);

  touching_.reserve(32);
  previous_.reserve(32);
  swept_.reserve(32);
}

BulletLevel::~BulletLevel() {
  world_.removeCollisionObject(&runner_);
  world_.removeConstraint(hinge_.get());
  for (auto& body : bodies_) world_.removeRigidBody(body.get());
  for (auto& object : fixed_) world_.removeCollisionObject(object.get());
}

btCollisionObject& BulletLevel::AddFixed(const BoxSpec& entry, bool trigger, int id) {
  auto& shape = *shapes_.emplace_back(std::make_unique<btBoxShape>(Bt(entry.size) * 0.5f));
  shape.setMargin(std::min(0.04f, std::min({entry.size.x, entry.size.y, entry.size.z}) * 0.25f));
  auto& object = *fixed_.emplace_back(std::make_unique<btCollisionObject>());
  object.setCollisionShape(&shape);
  object.setUserIndex(id);
  object.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(entry.centre)));
  object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  object.forceActivationState(ISLAND_SLEEPING);  // bounds never refreshed: they do not move
  // Both kinds meet bodies and the runner's sweeps; the runner's own mask keeps the broadphase
  // from pairing it with the pillars.
  world_.addCollisionObject(&object, trigger ? kTriggerGroup : kFixedGroup,
                            kBodyGroup | kRunnerGroup);
  return object;
}

btRigidBody& BulletLevel::AddBody(const BoxSpec& entry, const btQuaternion& rotation, float mass,
                                  int id) {
  auto& shape = *shapes_.emplace_back(std::make_unique<btBoxShape>(Bt(entry.size) * 0.5f));
  shape.setMargin(std::min(0.04f, std::min({entry.size.x, entry.size.y, entry.size.z}) * 0.25f));
  btVector3 inertia(0, 0, 0);
  shape.calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
  info.m_startWorldTransform = btTransform(rotation, Bt(entry.centre));
  auto& body = *bodies_.emplace_back(std::make_unique<btRigidBody>(info));
  body.setUserIndex(id);
  body.setDamping(0.0f, 0.05f);
  world_.addRigidBody(&body, kBodyGroup, kFixedGroup | kBodyGroup | kTriggerGroup | kRunnerGroup);
  return body;
}

void BulletLevel::Step() {
  const Vec m = path_.Motion(RunnerX());
  MoveRunner(btVector3(m.x, m.y, m.z));
  movedSinceStep_ = 0;
  for (int i = 0; i < kSubSteps; ++i) {
    dispatcher_.skipTriggers = i + 1 < kSubSteps;  // overlaps are read after the last one only
    world_.stepSimulation(kStep / kSubSteps, 0);
  }
  dispatcher_.skipTriggers = false;
  GatherTriggers();
}

void BulletLevel::Recycle() {
  auto reset = [](btRigidBody& body, const btTransform& pose) {
    body.setCenterOfMassTransform(pose);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.activate(true);
  };
  reset(*bodies_[0], btTransform(btQuaternion::getIdentity(), Bt(kPlank.centre)));
  for (std::size_t i = 0; i < kHalves.size(); ++i)
    reset(*bodies_[i + 1], btTransform(HalfTilt(), Bt(kHalves[i].centre)));
}

float BulletLevel::PlankAngle() const {
  return hinge_->getHingeAngle() * 180.0f / std::numbers::pi_v<float>;
}

void BulletLevel::MoveRunner(const btVector3& motion) {
  const btVector3 start = runner_.getWorldTransform().getOrigin();
  btVector3 pos = start;
  btVector3 remaining = motion;
  // Shorter travel cannot pass through a trigger unseen: the step's overlap test catches it.
  movedSinceStep_ += motion.length();
  const bool withTriggers = movedSinceStep_ >= 2 * kRunnerRadius;
  for (int i = 0; i < kMaxSlides; ++i) {
    const btScalar length = remaining.length();
    if (length < kMinMove) break;
    const btVector3 dir = remaining / length;
    SlideSweep sweep(dir, withTriggers);
    world_.convexSweepTest(&runnerShape_, btTransform(btQuaternion::getIdentity(), pos),
                           btTransform(btQuaternion::getIdentity(), pos + remaining), sweep);
    const btScalar reached = sweep.hasHit() ? sweep.m_closestHitFraction : btScalar(1);
    for (int k = 0; k < sweep.triggerCount; ++k) {
      const auto& crossed = sweep.triggers[static_cast<std::size_t>(k)];
      if (crossed.fraction <= reached) swept_.push_back(PairKey(kRunnerId, crossed.id));
    }
    if (!sweep.hasHit()) {
      pos += remaining;
      break;
    }
    const btScalar travel = std::max(btScalar(0), length * reached - kRunnerSkin);
    pos += dir * travel;
    remaining -= dir * travel;
    remaining -= sweep.normal * remaining.dot(sweep.normal);
  }
  const btTransform pose(btQuaternion::getIdentity(), pos);
  runner_.setWorldTransform(pose);
  runner_.setInterpolationWorldTransform(pose);
  world_.updateSingleAabb(&runner_);
}

void BulletLevel::GatherTriggers() {
  touching_.swap(swept_);  // the swept pairs count as overlaps this step
  swept_.clear();
  const int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    if (!IsTrigger(m->getBody0()) && !IsTrigger(m->getBody1())) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      if (m->getContactPoint(k).getDistance() > 0) continue;
      touching_.push_back(PairKey(m->getBody0()->getUserIndex(), m->getBody1()->getUserIndex()));
      break;
    }
  }
  std::sort(touching_.begin(), touching_.end());
  touching_.erase(std::unique(touching_.begin(), touching_.end()), touching_.end());
  for (const std::uint64_t key : touching_)
    if (!std::binary_search(previous_.begin(), previous_.end(), key)) ++enters_;
  previous_.swap(touching_);
  touching_.clear();
}

}  // namespace physics_bench
