#include "engine/physics/detail/world_impl.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/detail/bullet_memory.h"
#include "engine/physics/detail/shape_bounds.h"
#include "engine/physics/detail/shape_build.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_detail {
namespace {

// Lets the world's own pair filter decide, so layers and the trigger rules act in the broadphase.
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const WorldImpl& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return world_.PairAllowed(static_cast<const btCollisionObject*>(a->m_clientObject),
                              static_cast<const btCollisionObject*>(b->m_clientObject));
  }

 private:
  const WorldImpl& world_;
};

struct Side {
  bool valid = false;
  int layer = 0;
  bool trigger = false;
  bool moving = false;
  bool dynamic = false;
  const BodyProxy* body = nullptr;
};

Side Describe(const btCollisionObject* object) {
  Side s;
  if (const ShapeProxy* sp = WorldImpl::ShapeOf(object, -1)) {
    s.valid = true;
    s.layer = sp->layer;
    s.trigger = sp->trigger;
    s.moving = sp->Moving();
    s.body = sp->body;
  } else if (const BodyProxy* bp = WorldImpl::BodyOf(object)) {
    s.valid = !bp->solids.empty();
    s.layer = bp->rb->Object().Layer();
    s.moving = true;
    s.dynamic = bp->Dynamic();
    s.body = bp;
  }
  return s;
}

}  // namespace

constexpr int kSolverIterations = 5;
// How long a body a kinematic object pushed or held must rest alone once the touch ends before the
// rest it had under the touch counts (see ReservedWorld::updateActivationState): a body whose
// support went away with the touch has sped past Bullet's rest speed long before (gravity takes a
// tenth of a second).
constexpr btScalar kRestAfterTouch = 0.5f;

namespace {

// Bullet's pools of contact manifolds and pair algorithms, allocated (and touched) whole at start:
// its default of 4,096 each is 3.5 MB; a level holds a few dozen pairs, and past the pool Bullet
// takes from the heap.
constexpr int kPairPoolSize = 512;
// Room for the arrays Bullet grows as a level fills (pairs, contacts, solver rows), reserved up
// front so their first growth to a new high does not land on a frame in the middle of a run.
constexpr int kReservedPairs = 256;  // and 276 in the pair cache (see ReservePairs)
constexpr int kReservedBodies = 256;
constexpr int kReservedContacts = 512;
constexpr int kReservedConstraints = 64;

btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPairPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPairPoolSize;
  return info;
}

class ReservedSolver final : public btSequentialImpulseConstraintSolver {
 public:
  ReservedSolver() {
    m_tmpSolverBodyPool.reserve(kReservedBodies);
    m_tmpSolverContactConstraintPool.reserve(kReservedContacts);
    m_tmpSolverNonContactConstraintPool.reserve(kReservedConstraints * 6);
    m_tmpSolverContactFrictionConstraintPool.reserve(kReservedContacts * 2);
    m_tmpSolverContactRollingFrictionConstraintPool.reserve(kReservedConstraints);
    m_orderTmpConstraintPool.reserve(kReservedContacts);
    m_orderNonContactConstraintPool.reserve(kReservedConstraints * 6);
    m_orderFrictionConstraintPool.reserve(kReservedContacts * 2);
    m_tmpConstraintSizesPool.reserve(kReservedConstraints);
  }
};

// The pair cache grows its hash table only as its pair array grows: so pairs of stand-in proxies
// go in and out once, before the world's filter is installed.
void ReservePairs(btOverlappingPairCache& cache) {
  constexpr int kProxies = 24;  // 276 pairs
  std::vector<btBroadphaseProxy> proxies(kProxies);
  for (int i = 0; i < kProxies; ++i) {
    proxies[i].m_uniqueId = i + 1;
    proxies[i].m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    proxies[i].m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  }
  for (int i = 0; i < kProxies; ++i)
    for (int j = i + 1; j < kProxies; ++j) cache.addOverlappingPair(&proxies[i], &proxies[j]);
  for (int i = 0; i < kProxies; ++i)
    for (int j = i + 1; j < kProxies; ++j)
      cache.removeOverlappingPair(&proxies[i], &proxies[j], nullptr);
}

// New whenever the object's shape is rebuilt.
unsigned Revision(const btCollisionObject& object) {
  if (const ShapeProxy* sp = WorldImpl::ShapeOf(&object, -1)) return sp->revision;
  if (const BodyProxy* bp = WorldImpl::BodyOf(&object)) return bp->revision;
  return 0;
}

// The memo of an object whose pose only the world's owner sets, and its revision; nullptr for a
// dynamic body.
BoundsMemo* StillBounds(const btCollisionObject& object, unsigned& revision) {
  if (ShapeProxy* sp = WorldImpl::ShapeOf(&object, -1)) {
    revision = sp->revision;
    return &sp->bounds;
  }
  BodyProxy* bp = WorldImpl::BodyOf(&object);
  if (!bp || !object.isStaticOrKinematicObject()) return nullptr;
  revision = bp->revision;
  return &bp->bounds;
}

// The world's objects but its sleeping static colliders (most of the world, which never wake),
// in the world's order: what Bullet's per-sub-step passes over every object need to look at.
class MobileObjects {
 public:
  void MarkStale() { stale_ = true; }
  const std::vector<btCollisionObject*>& Get(const btCollisionObjectArray& all) {
    if (!stale_) return objects_;
    stale_ = false;
    objects_.clear();
    for (int i = 0; i < all.size(); ++i) {
      btCollisionObject* object = all[i];
      if (!object->isStaticObject() || object->isActive()) {
        objects_.push_back(object);
      } else {
        // What every island pass leaves on a static collider, so it can be left out of them.
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        object->setHitFraction(1);
      }
    }
    return objects_;
  }
  void Reserve(int n) { objects_.reserve(static_cast<std::size_t>(n)); }

 private:
  std::vector<btCollisionObject*> objects_;
  bool stale_ = true;
};

// Bullet's island bookkeeping, over the objects that can wake: numbers the dynamic bodies in the
// world's order and leaves the static and kinematic ones out of every island, as Bullet does.
class MobileIslands final : public btSimulationIslandManager {
 public:
  explicit MobileIslands(MobileObjects& mobile) : mobile_(mobile) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    int index = 0;
    for (btCollisionObject* object : mobile_.Get(world->getCollisionObjectArray())) {
      if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
      object->setCompanionId(-1);
      object->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }

  void storeIslandActivationState(btCollisionWorld* world) override {
    int index = 0;
    for (btCollisionObject* object : mobile_.Get(world->getCollisionObjectArray())) {
      if (object->isStaticOrKinematicObject()) {
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        continue;
      }
      object->setIslandTag(getUnionFind().find(index));
      getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
      object->setCompanionId(-1);
      ++index;
    }
  }

 private:
  MobileObjects& mobile_;
};

// The last power asked for and its value: the same base and exponent give the same bits.
class PowerMemo {
 public:
  btScalar Get(btScalar base, btScalar exponent) {
    if (!valid_ || !SameScalar(base, base_) || !SameScalar(exponent, exponent_)) {
      valid_ = true;
      base_ = base;
      exponent_ = exponent;
      value_ = btPow(base, exponent);
    }
    return value_;
  }

 private:
  static bool SameScalar(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  bool valid_ = false;
  btScalar base_ = 0, exponent_ = 0, value_ = 0;
};

class ReservedWorld final : public btDiscreteDynamicsWorld {
 public:
  ReservedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Made as Bullet makes its own, which the world frees as its own.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(MobileIslands), 16)) MobileIslands(mobile_);
  }

  // Bullet derives a kinematic body's velocity from its last two poses every sub-step. A body
  // that stood still through the last one gets the same velocity again, so that is kept.
  void saveKinematicState(btScalar timeStep) override {
    for (btRigidBody* body : bodies_) {
      if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
      BodyProxy* bp = WorldImpl::BodyOf(body);
      const bool still =
          SamePose(body->getInterpolationWorldTransform(), body->getWorldTransform());
      if (bp && still && bp->kinematicSettled) continue;
      body->saveKinematicState(timeStep);
      if (bp) bp->kinematicSettled = still;
    }
  }

  // A sleeping body has no velocity and its predicted pose is read only once it wakes, by which
  // time a sub-step has predicted it again.
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING)
        continue;
      ApplyDamping(*body, timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }

  // Bullet's own damping (each velocity scaled by (1 - damping) to the power of the step; the
  // world's bodies never turn on its additional damping), with the two powers kept: the bodies
  // share their damping and every sub-step is as long as the last, so each is worked out once.
  void ApplyDamping(btRigidBody& body, btScalar timeStep) {
    body.setLinearVelocity(body.getLinearVelocity() *
                           linearDamping_.Get(btScalar(1) - body.getLinearDamping(), timeStep));
    body.setAngularVelocity(body.getAngularVelocity() *
                            angularDamping_.Get(btScalar(1) - body.getAngularDamping(), timeStep));
  }

  // Bullet works out every awake object's bounds again in every sub-step, in the world's order;
  // static colliders (most of the world) never wake, so only the others are looked at. A
  // kinematic body or a collider that stood still since gets the bounds it had handed to the
  // broadphase once more, so the broadphase does what it did before.
  void updateAabbs() override {
    if (m_forceUpdateAllAabbs) {
      btCollisionWorld::updateAabbs();
      return;
    }
    for (btCollisionObject* object : mobile_.Get(m_collisionObjects)) {
      if (!object->isActive()) continue;
      btBroadphaseProxy* handle = object->getBroadphaseHandle();
      unsigned revision = 0;
      BoundsMemo* memo = StillBounds(*object, revision);
      if (!memo) {
        updateSingleAabb(object);
        continue;
      }
      if (memo->valid && memo->revision == revision && memo->shape == object->getCollisionShape() &&
          SamePose(memo->pose, object->getWorldTransform()) &&
          SameBits(memo->aabbMin, handle->m_aabbMin) &&
          SameBits(memo->aabbMax, handle->m_aabbMax)) {
        m_broadphasePairCache->setAabb(handle, memo->aabbMin, memo->aabbMax, m_dispatcher1);
        continue;
      }
      updateSingleAabb(object);
      memo->valid = true;
      memo->shape = object->getCollisionShape();
      memo->revision = revision;
      memo->pose = object->getWorldTransform();
      memo->aabbMin = handle->m_aabbMin;
      memo->aabbMax = handle->m_aabbMax;
    }
  }

  // Bullet predicts every awake body's pose here only for the ones that sweep ahead (a body with
  // a motion threshold set); with none of those, all it leaves behind is a full hit fraction.
  void createPredictiveContacts(btScalar timeStep) override {
    const int count = m_nonStaticRigidBodies.size();
    for (int i = 0; i < count; ++i)
      if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
      }
    releasePredictiveContacts();
    for (int i = 0; i < count; ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
  }

  // Bullet wakes whatever an awake kinematic object touches, in every sub-step, and waking restarts
  // a body's rest clock: a plank the runner has walked across stays awake for the whole
  // deactivation time after the runner has left it. Here the touch still wakes the body every
  // sub-step, so it moves as it did, but a second clock runs on underneath. Once nothing kinematic
  // touches the body, Bullet's clock is set on to that one, and Bullet puts the body to sleep its
  // own way if it has been at rest long enough: at once after a touch that pushed the body nowhere
  // in its last sub-step (no impulse at any of its contacts), after kRestAfterTouch alone after one
  // that did, so that a body whose kinematic support went away falls first. Anything else that
  // restarts Bullet's clock (a push, a move, a wake) restarts both.
  void updateActivationState(btScalar timeStep) override {
    awake_.clear();
    for (btRigidBody* body : dynamic_) {
      BodyProxy* bp = WorldImpl::BodyOf(body);
      if (!bp || body->getActivationState() == ISLAND_SLEEPING) continue;
      bp->kinematicTouch = false;
      awake_.push_back(bp);
    }
    if (!awake_.empty())
      for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
        const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        MarkKinematicTouch(*m, *m->getBody0(), *m->getBody1());
        MarkKinematicTouch(*m, *m->getBody1(), *m->getBody0());
      }
    for (BodyProxy* bp : awake_) {
      btRigidBody& body = *bp->rigid;
      const btScalar clock = body.getDeactivationTime();
      if (!bp->kinematicTouch) {
        if (clock < bp->lastClock) bp->restClock = clock;
        const btScalar alone = bp->touchPushed ? kRestAfterTouch : btScalar(0);
        if (clock >= alone && clock < bp->restClock) body.setDeactivationTime(bp->restClock);
      }
      bp->restClock = AtRest(body) ? bp->restClock + timeStep : btScalar(0);
    }
    btDiscreteDynamicsWorld::updateActivationState(timeStep);
    for (BodyProxy* bp : awake_) {
      bp->lastClock = bp->rigid->getDeactivationTime();
      bp->restClock = std::max(bp->restClock, bp->lastClock);
    }
  }

  // As Bullet wakes the other side in its island pass; and whether the solver pushed at any
  // contact between the two in this sub-step.
  static void MarkKinematicTouch(const btPersistentManifold& m, const btCollisionObject& toucher,
                                 const btCollisionObject& other) {
    if (!toucher.isKinematicObject() || toucher.getActivationState() == ISLAND_SLEEPING) return;
    BodyProxy* bp = WorldImpl::BodyOf(&other);
    if (!bp) return;
    if (!bp->kinematicTouch) bp->touchPushed = false;
    bp->kinematicTouch = true;
    for (int k = 0; k < m.getNumContacts(); ++k) {
      const btManifoldPoint& p = m.getContactPoint(k);
      if (p.getAppliedImpulse() != 0 || p.m_appliedImpulseLateral1 != 0 ||
          p.m_appliedImpulseLateral2 != 0)
        bp->touchPushed = true;
    }
  }

  // Bullet's test for a body that counts as resting.
  static bool AtRest(const btRigidBody& body) {
    const btScalar linear = body.getLinearSleepingThreshold();
    const btScalar angular = body.getAngularSleepingThreshold();
    return body.getLinearVelocity().length2() < linear * linear &&
           body.getAngularVelocity().length2() < angular * angular;
  }

  // Its rigid bodies, kept apart from the colliders (most of the world) for the loop above.
  // (A body turns kinematic or dynamic only out of the world.)
  void addRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::addRigidBody(body);
    Added(body);
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Added(body);
  }
  void removeRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    std::erase(bodies_, body);
    std::erase(dynamic_, body);
    mobile_.MarkStale();
  }
  void Added(btRigidBody* body) {
    bodies_.push_back(body);
    if (!body->isStaticOrKinematicObject()) dynamic_.push_back(body);
    mobile_.MarkStale();
  }
  // Adding or removing reorders the world's objects.
  void addCollisionObject(btCollisionObject* object, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    mobile_.MarkStale();
  }
  void removeCollisionObject(btCollisionObject* object) override {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    mobile_.MarkStale();
  }

  void Reserve() {
    bodies_.reserve(kReservedBodies);
    dynamic_.reserve(kReservedBodies);
    awake_.reserve(kReservedBodies);
    mobile_.Reserve(kReservedBodies);
    m_constraints.reserve(kReservedConstraints);
    m_sortedConstraints.reserve(kReservedConstraints);
    m_nonStaticRigidBodies.reserve(kReservedBodies);
    m_collisionObjects.reserve(kReservedBodies * 4);
    ReservePairs(*getPairCache());
    // Resizing down keeps the room.
    getSimulationIslandManager()->getUnionFind().reset(kReservedBodies * 4);
    getSimulationIslandManager()->getUnionFind().reset(0);
  }
  void ActivityChanged() { mobile_.MarkStale(); }

 private:
  std::vector<btRigidBody*> bodies_;
  std::vector<btRigidBody*> dynamic_;  // of those
  std::vector<BodyProxy*> awake_;      // updateActivationState's scratch
  MobileObjects mobile_;
  PowerMemo linearDamping_, angularDamping_;
};

}  // namespace

void ActivityChanged(btDiscreteDynamicsWorld& world) {
  static_cast<ReservedWorld&>(world).ActivityChanged();
}

namespace {

std::unique_ptr<btDiscreteDynamicsWorld> MakeWorld(btDispatcher* dispatcher,
                                                   btBroadphaseInterface* broadphase,
                                                   btConstraintSolver* solver,
                                                   btCollisionConfiguration* config) {
  auto world = std::make_unique<ReservedWorld>(dispatcher, broadphase, solver, config);
  world->Reserve();
  return world;
}

}  // namespace

WorldImpl::WorldImpl()
    // The free lists go in before the world's first allocation.
    : config_(
          (InstallBulletMemory(), std::make_unique<btDefaultCollisionConfiguration>(PoolSizes()))),
      dispatcher_(std::make_unique<StepDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<ReservedSolver>()),
      world_(MakeWorld(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())),
      filter_(std::make_unique<PairFilter>(*this)) {
  world_->setGravity(ToBt(PhysicsWorld::kDefaultGravity));
  // Each step runs in several short sub-steps (see Step), so fewer solver passes per sub-step
  // still converge better than Bullet's default of ten over one long step.
  world_->getSolverInfo().m_numIterations = kSolverIterations;
  // Static colliders sleep and have their bounds updated only when they move.
  world_->setForceUpdateAllAabbs(false);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  layerMasks_.fill(kAllLayers);
  nodeStack_.reserve(kReservedBodies);
}

WorldImpl::~WorldImpl() {
  for (auto& jp : joints_) {
    DropConstraint(*jp);
    jp->joint->proxy_ = nullptr;
  }
  for (auto& bp : bodies_) {
    if (bp->inWorld) world_->removeRigidBody(bp->rigid.get());
    bp->rb->proxy_ = nullptr;
  }
  for (auto& sp : shapes_) {
    if (sp->object) world_->removeCollisionObject(sp->object.get());
    sp->collider->GetTransform().RemoveWatcher(*sp);
    sp->collider->proxy_ = nullptr;
  }
}

ShapeProxy* WorldImpl::ShapeOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == static_cast<int>(OwnerKind::Shape))
    return static_cast<ShapeProxy*>(object->getUserPointer());
  if (childIndex < 0) return nullptr;
  if (BodyProxy* bp = BodyOf(object))
    if (childIndex < static_cast<int>(bp->solids.size()))
      return bp->solids[static_cast<std::size_t>(childIndex)];
  return nullptr;
}

ShapeProxy* WorldImpl::PartOf(const btCollisionObject* object, int childIndex) {
  if (const BodyProxy* bp = BodyOf(object); bp && bp->direct) return bp->solids.front();
  return ShapeOf(object, childIndex);
}

StepDispatcher::StepDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  m_manifoldsPtr.reserve(kReservedPairs);
  manifolds_.reserve(kReservedPairs);
  triggerChecks_.reserve(kReservedPairs);
  setNearCallback(&StepDispatcher::NearCallback);
}

void StepDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
  auto& self = static_cast<StepDispatcher&>(dispatcher);
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!IsTrigger(a) && !IsTrigger(b)) {
    defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (self.skipTriggers || !a->checkCollideWith(b) || !b->checkCollideWith(a)) return;
  const unsigned revisionA = Revision(*a);
  const unsigned revisionB = Revision(*b);
  auto check = std::find_if(self.triggerChecks_.begin(), self.triggerChecks_.end(),
                            [&](const TriggerCheck& c) { return c.algorithm == pair.m_algorithm; });
  if (pair.m_algorithm && check != self.triggerChecks_.end() && check->a == a && check->b == b &&
      check->revisionA == revisionA && check->revisionB == revisionB &&
      SamePose(check->poseA, a->getWorldTransform()) &&
      SamePose(check->poseB, b->getWorldTransform()))
    return;
  if (pair.m_algorithm && self.KeepsManifold(*pair.m_algorithm, *a, *b)) return;
  // Looked at even between two objects at rest: a trigger moved or reshaped next to a resting
  // body changes what overlaps.
  self.changedTrigger_ = true;
  defaultNearCallback(pair, dispatcher, info);
  self.changedTrigger_ = false;
  if (!pair.m_algorithm) return;
  const TriggerCheck seen{pair.m_algorithm,      a, b, revisionA, revisionB, a->getWorldTransform(),
                          b->getWorldTransform()};
  if (check != self.triggerChecks_.end())
    *check = seen;
  else
    self.triggerChecks_.push_back(seen);
}

// Only the overlap of a trigger pair is read (a point at a distance of zero or less, see
// GatherPairs), so its narrow phase can be left out where it would not change that: an empty
// manifold stays empty while the two stay surely farther apart than the distance at which Bullet
// keeps a point; one with a touching point stays touching while two boxes surely overlap (Bullet's
// box-box test then adds a touching point again).
bool StepDispatcher::KeepsManifold(btCollisionAlgorithm& algorithm, const btCollisionObject& a,
                                   const btCollisionObject& b) {
  manifolds_.resize(0);
  algorithm.getAllContactManifolds(manifolds_);
  if (manifolds_.size() != 1) return false;
  const btPersistentManifold& m = *manifolds_[0];
  if (m.getNumContacts() == 0) return SurelyApart(a, b, m.getContactBreakingThreshold());
  for (int k = 0; k < m.getNumContacts(); ++k)
    if (m.getContactPoint(k).getDistance() <= 0) return BoxesSurelyOverlap(a, b);
  return false;
}

void StepDispatcher::freeCollisionAlgorithm(void* ptr) {
  // The pair is gone: a new one given the same memory starts with an empty manifold.
  std::erase_if(triggerChecks_, [ptr](const TriggerCheck& c) { return c.algorithm == ptr; });
  btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

bool StepDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (skipTriggers && (IsTrigger(a) || IsTrigger(b))) return false;
  if (changedTrigger_) return a->checkCollideWith(b) && b->checkCollideWith(a);
  return btCollisionDispatcher::needsCollision(a, b);
}

BodyProxy* WorldImpl::BodyOf(const btCollisionObject* object) {
  if (!object || object->getUserIndex() != static_cast<int>(OwnerKind::Body)) return nullptr;
  return static_cast<BodyProxy*>(object->getUserPointer());
}

bool WorldImpl::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  const Side sa = Describe(a);
  const Side sb = Describe(b);
  if (!sa.valid || !sb.valid) return false;
  if (sa.body && sa.body == sb.body) return false;
  if (!LayersCollide(sa.layer, sb.layer)) return false;
  if (!sa.moving && !sb.moving) return false;
  if (sa.trigger || sb.trigger) return true;
  // Solid against solid: only a dynamic body needs Bullet's contacts; the controller sweeps.
  return sa.dynamic || sb.dynamic;
}

void WorldImpl::SetGravity(Vec3 gravity) {
  world_->setGravity(ToBt(gravity));
}

void WorldImpl::ShiftOrigin(Vec3 offset) {
  const btVector3 by = ToBt(offset);
  btCollisionObjectArray& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject& o = *objects[i];
    btTransform pose = o.getWorldTransform();
    pose.setOrigin(pose.getOrigin() + by);
    // The interpolation pose moves too, or Bullet would read the jump as a kinematic velocity.
    btTransform previous = o.getInterpolationWorldTransform();
    previous.setOrigin(previous.getOrigin() + by);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(previous);
  }
  for (auto& owned : joints_) {
    JointProxy& jp = *owned;
    if (jp.b || !jp.hasReference) continue;
    jp.reference.setOrigin(jp.reference.getOrigin() + by);
    if (jp.constraint) jp.constraint->setFrames(jp.constraint->getAFrame(), jp.reference);
  }
  world_->updateAabbs();
}
Vec3 WorldImpl::Gravity() const {
  return ToVec3(world_->getGravity());
}

void WorldImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (ignore) {
    layerMasks_[a] &= ~LayerBit(b);
    layerMasks_[b] &= ~LayerBit(a);
  } else {
    layerMasks_[a] |= LayerBit(b);
    layerMasks_[b] |= LayerBit(a);
  }
  layersDirty_ = true;
  ++layersRevision_;
}

void WorldImpl::RefreshObject(btCollisionObject* object) {
  // Recreating the broadphase proxy runs every pair through the filter again.
  if (object && object->getBroadphaseHandle()) world_->refreshBroadphaseProxy(object);
}

void ShapeProxy::TransformChanged() {
  world->MarkChanged(*this);
}

void WorldImpl::MarkChanged(ShapeProxy& sp) {
  if (sp.pending) return;
  sp.pending = true;
  changed_.push_back(&sp);
}

void WorldImpl::AddCollider(Collider& collider) {
  if (collider.proxy_) return;
  auto owned = std::make_unique<ShapeProxy>();
  ShapeProxy& sp = *owned;
  sp.world = this;
  sp.collider = &collider;
  sp.controller = dynamic_cast<CharacterController*>(&collider);
  sp.id = nextId_++;
  sp.alive = collider.Token();
  sp.layer = collider.Object().Layer();
  sp.trigger = !sp.controller && collider.isTrigger;
  ReadShape(sp, sp.shape);
  sp.builtScale = ShapeScale(collider.GetTransform().WorldScale());
  sp.btShape = BuildShape(sp.shape, sp.builtScale);
  sp.revision = NextRevision();
  collider.proxy_ = &sp;
  shapes_.push_back(std::move(owned));
  collider.GetTransform().AddWatcher(sp);
  if (sp.controller) controllers_.push_back(&sp);
  AttachShape(sp);
}

void WorldImpl::RemoveCollider(Collider& collider) {
  ShapeProxy* sp = collider.proxy_;
  if (!sp) return;
  const std::uint32_t id = sp->id;
  auto involves = [id](std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32) == id ||
           static_cast<std::uint32_t>(key & 0xFFFFFFFFu) == id;
  };
  // The other sides of its overlaps hear the exit now, while this collider is still whole.
  struct Exit {
    Collider* other;
    std::weak_ptr<char> otherAlive;
  };
  std::vector<Exit> exits;
  for (ContactEvent& e : events_) {
    if (e.done || !involves(e.key)) continue;
    e.done = true;
    if (!e.enter) {
      const bool aIsThis = e.a == &collider;
      exits.push_back({aIsThis ? e.b : e.a, aIsThis ? e.bAlive : e.aAlive});
    }
  }
  for (const PairRecord& p : active_) {
    if (p.a != sp && p.b != sp) continue;
    if (!p.entered) continue;
    ShapeProxy* other = p.a == sp ? p.b : p.a;
    exits.push_back({other->collider, other->alive});
  }
  std::erase_if(active_, [sp](const PairRecord& p) { return p.a == sp || p.b == sp; });
  std::erase_if(swept_, [sp](const auto& s) { return s.first == sp || s.second == sp; });

  DetachShape(*sp);
  collider.GetTransform().RemoveWatcher(*sp);
  std::erase(changed_, sp);
  std::erase(controllers_, sp);
  collider.proxy_ = nullptr;
  std::erase_if(shapes_, [sp](const auto& owned) { return owned.get() == sp; });

  const std::weak_ptr<char> self = collider.Token();
  for (const Exit& exit : exits) DeliverTo(*exit.other, exit.otherAlive, collider, self, false);
}

void WorldImpl::AttachShape(ShapeProxy& sp) {
  sp.body = nullptr;
  if (!sp.controller)
    if (RigidBody* rb = sp.collider->GetComponent<RigidBody>()) sp.body = rb->proxy_;
  if (sp.body) {
    auto& members = sp.body->members;
    members.insert(
        std::upper_bound(members.begin(), members.end(), &sp,
                         [](const ShapeProxy* a, const ShapeProxy* b) { return a->id < b->id; }),
        &sp);
  }
  if (!sp.InCompound()) CreateOwnObject(sp);
  // A solid collider reshapes the body; a trigger changes its mass only when it has no solid.
  if (sp.body) RebuildBody(*sp.body);
}

void WorldImpl::DetachShape(ShapeProxy& sp) {
  if (sp.object) DestroyOwnObject(sp);
  if (BodyProxy* bp = sp.body) {
    std::erase(bp->members, &sp);
    sp.body = nullptr;
    sp.childIndex = -1;
    // The compound still points at this shape: rebuild it before the shape can go.
    RebuildBody(*bp);
  }
}

void WorldImpl::CreateOwnObject(ShapeProxy& sp) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(sp.btShape.get());
  object->setUserPointer(&sp);
  object->setUserIndex(static_cast<int>(OwnerKind::Shape));
  int flags =
      sp.Moving() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (sp.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  object->forceActivationState(sp.Moving() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  sp.object = std::move(object);
  sp.revision = NextRevision();
  SyncOwnPose(sp, true);
  world_->addCollisionObject(sp.object.get(), btBroadphaseProxy::AllFilter,
                             btBroadphaseProxy::AllFilter);
}

void WorldImpl::DestroyOwnObject(ShapeProxy& sp) {
  if (sp.restless) {
    sp.restless = false;
    std::erase(restless_, &sp);
  }
  world_->removeCollisionObject(sp.object.get());
  sp.object.reset();
}

void WorldImpl::AddBody(RigidBody& rb) {
  if (rb.proxy_) return;
  if (rb.Object().GetComponent<RigidBody>() != &rb) {
    Log::Error("Physics: '" + rb.Object().name +
               "' has more than one RigidBody; the extra one is inert");
    return;
  }
  auto owned = std::make_unique<BodyProxy>();
  BodyProxy& bp = *owned;
  bp.rb = &rb;
  bp.compound = std::make_unique<btCompoundShape>(false);
  rb.proxy_ = &bp;
  bodies_.push_back(std::move(owned));
  // The object's colliders registered so far become part of the body.
  std::vector<ShapeProxy*> adopted;
  for (const auto& c : rb.Object().Components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()))
      if (collider->proxy_ && !collider->proxy_->controller) adopted.push_back(collider->proxy_);
  for (ShapeProxy* sp : adopted) {
    if (sp->object) DestroyOwnObject(*sp);
    sp->body = &bp;
    bp.members.push_back(sp);
  }
  std::sort(bp.members.begin(), bp.members.end(),
            [](const ShapeProxy* a, const ShapeProxy* b) { return a->id < b->id; });
  for (ShapeProxy* sp : bp.members)
    if (!sp->InCompound()) CreateOwnObject(*sp);
  RebuildBody(bp);
}

void WorldImpl::RemoveBody(RigidBody& rb) {
  BodyProxy* bp = rb.proxy_;
  if (!bp) return;
  for (auto& jp : joints_) {
    if (jp->a != bp && jp->b != bp) continue;
    DropConstraint(*jp);
    jp->a = jp->b = nullptr;
    jp->hasReference = false;
  }
  if (bp->inWorld) world_->removeRigidBody(bp->rigid.get());
  bp->inWorld = false;
  // Its colliders stay, as static ones.
  for (ShapeProxy* sp : bp->members) {
    if (sp->object) DestroyOwnObject(*sp);
    sp->body = nullptr;
    sp->childIndex = -1;
    CreateOwnObject(*sp);
  }
  rb.proxy_ = nullptr;
  std::erase_if(bodies_, [bp](const auto& owned) { return owned.get() == bp; });
}

void WorldImpl::AddJoint(HingeJoint& joint) {
  if (joint.proxy_) return;
  auto owned = std::make_unique<JointProxy>();
  owned->joint = &joint;
  joint.proxy_ = owned.get();
  joints_.push_back(std::move(owned));
}

void WorldImpl::RemoveJoint(HingeJoint& joint) {
  JointProxy* jp = joint.proxy_;
  if (!jp) return;
  DropConstraint(*jp);
  joint.proxy_ = nullptr;
  std::erase_if(joints_, [jp](const auto& owned) { return owned.get() == jp; });
}

}  // namespace engine::physics_detail
