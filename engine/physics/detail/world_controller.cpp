// Character controller moves: capsule sweeps with collide-and-slide, at once.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/detail/shape_bounds.h"
#include "engine/physics/detail/shape_build.h"
#include "engine/physics/detail/world_impl.h"

namespace engine::physics_detail {
namespace {

constexpr int kMaxSlides = 4;          // surfaces one move may slide along
constexpr float kMinMove = 1e-5f;      // shorter moves are done
constexpr float kParallel = 1e-4f;     // hits this close to parallel do not block
constexpr float kFloorNormalY = 0.5f;  // a surface facing up at least this much is below
constexpr int kMaxSweptTriggers = 8;

struct Sweep final : btCollisionWorld::ConvexResultCallback {
  Sweep(const WorldImpl& world, const ShapeProxy& self, const btVector3& dir, bool withTriggers,
        const SweptCapsule* capsule)
      : world(world), self(self), dir(dir), withTriggers(withTriggers), capsule(capsule) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self.object.get()) return false;
    int layer = 0;
    if (const ShapeProxy* sp = WorldImpl::ShapeOf(object, -1)) {
      if (sp->trigger && !withTriggers) return false;
      layer = sp->layer;
    } else if (const BodyProxy* bp = WorldImpl::BodyOf(object)) {
      if (bp->solids.empty()) return false;
      layer = bp->rb->Object().Layer();
    } else {
      return false;
    }
    if (!world.LayersCollide(self.layer, layer)) return false;
    // What the capsule surely stays clear of needs no narrow phase: it would report nothing.
    return !(capsule && SweepSurelyMisses(*capsule, *object));
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ShapeProxy* sp = WorldImpl::PartOf(r.m_hitCollisionObject, child);
    if (sp && sp->trigger) {
      if (triggerCount < kMaxSweptTriggers) triggers[triggerCount++] = {sp, r.m_hitFraction};
      return m_closestHitFraction;
    }
    const btVector3 n =
        normalInWorldSpace
            ? r.m_hitNormalLocal
            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Moving along or away from a surface it touches does not stop the capsule.
    if (n.dot(dir) >= -kParallel) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    return r.m_hitFraction;
  }

  const WorldImpl& world;
  const ShapeProxy& self;
  btVector3 dir;
  bool withTriggers;
  const SweptCapsule* capsule;
  btVector3 normal{0, 1, 0};
  std::array<SweptTrigger, kMaxSweptTriggers> triggers{};
  int triggerCount = 0;
};

CollisionFlags Classify(const btVector3& n) {
  if (n.y() >= kFloorNormalY) return CollisionFlags::Below;
  if (n.y() <= -kFloorNormalY) return CollisionFlags::Above;
  return CollisionFlags::Sides;
}

}  // namespace

CollisionFlags WorldImpl::MoveController(ShapeProxy& sp, Vec3 motion) {
  CharacterController& cc = *sp.controller;
  if (!IsFinite(motion)) {
    Log::Error("CharacterController.Move on '" + cc.Object().name +
               "': the motion must be finite; not moved");
    return CollisionFlags::None;
  }
  // Catch up with what changed since the last step (size, scale, a teleport).
  ColliderShape shape;
  ReadShape(sp, shape);
  Transform& t = cc.GetTransform();
  const Vec3 scale = ShapeScale(t.WorldScale());
  if (!(shape == sp.shape) || ScaleChanged(sp.builtScale, scale)) {
    RebuildOwnShape(sp, shape, scale);
    SyncOwnPose(sp, true);
  } else {
    SyncOwnPose(sp, false);
  }
  if (sp.badPoseReported) return CollisionFlags::None;

  const float skin = std::isfinite(cc.skinWidth) ? std::max(0.0f, cc.skinWidth) : 0.0f;
  const btVector3 start = sp.object->getWorldTransform().getOrigin();
  btVector3 pos = start;
  btVector3 remaining = ToBt(motion);
  CollisionFlags flags = CollisionFlags::None;
  // A capsule that has travelled less than its own width since the last step cannot have passed
  // all the way through a trigger: the step's overlap test sees whatever it touched. Only longer
  // travel needs the sweep to look for triggers on the way.
  const float width = 2.0f * sp.shape.size.x * std::min(sp.builtScale.x, sp.builtScale.z);
  sp.movedSinceStep += glm::length(motion);
  const bool withTriggers = sp.movedSinceStep >= width;

  // Every sweep of this move stays within the motion's length of where it starts, so the objects
  // there decide it: the same start and motion among the same objects make the same move again.
  MoveMemo& memo = sp.lastMove;
  const btVector3 reach(remaining.length(), remaining.length(), remaining.length());
  const btBroadphaseProxy* handle = sp.object->getBroadphaseHandle();
  const auto gatherNearby = [&] {
    nearby_.clear();
    GatherNearby(handle->m_aabbMin - reach, handle->m_aabbMax + reach, nearby_);
  };
  const bool sameAsk = memo.valid && std::memcmp(&memo.motion, &motion, sizeof motion) == 0 &&
                       std::memcmp(&memo.skin, &skin, sizeof skin) == 0 &&
                       memo.withTriggers == withTriggers && memo.revision == sp.revision &&
                       memo.layer == sp.layer && memo.layersRevision == layersRevision_ &&
                       SameBits(memo.start, start);
  if (sameAsk) gatherNearby();
  if (sameAsk && SameNearby(memo.seen, nearby_)) {
    for (ShapeProxy* trigger : memo.triggers) {
      const std::pair<ShapeProxy*, ShapeProxy*> pair{&sp, trigger};
      if (std::find(swept_.begin(), swept_.end(), pair) == swept_.end()) swept_.push_back(pair);
    }
    pos = memo.end;
    flags = memo.flags;
    const Vec3 delta = ToVec3(pos - start);
    if (delta != Vec3(0.0f)) t.SetPosition(t.Position() + delta);
    SyncOwnPose(sp, true);
    return flags;
  }
  memo.valid = false;
  memo.start = start;
  memo.revision = sp.revision;
  memo.layer = sp.layer;
  memo.motion = motion;
  memo.skin = skin;
  memo.withTriggers = withTriggers;
  memo.layersRevision = layersRevision_;
  memo.triggers.clear();
  const auto* capsule = sp.btShape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE
                            ? static_cast<const btCapsuleShape*>(sp.btShape.get())
                            : nullptr;
  for (int i = 0; i < kMaxSlides; ++i) {
    const btScalar length = remaining.length();
    if (length < kMinMove) break;
    const btVector3 dir = remaining / length;
    SweptCapsule swept;
    if (capsule) swept = CapsuleSweep(*capsule, pos, remaining);
    Sweep sweep(*this, sp, dir, withTriggers, capsule ? &swept : nullptr);
    world_->convexSweepTest(sp.btShape.get(), btTransform(btQuaternion::getIdentity(), pos),
                            btTransform(btQuaternion::getIdentity(), pos + remaining), sweep);
    const btScalar reached = sweep.hasHit() ? sweep.m_closestHitFraction : btScalar(1);
    for (int k = 0; k < sweep.triggerCount; ++k) {
      const SweptTrigger& hit = sweep.triggers[static_cast<std::size_t>(k)];
      const std::pair<ShapeProxy*, ShapeProxy*> pair{&sp, hit.trigger};
      if (hit.fraction > reached) continue;
      memo.triggers.push_back(hit.trigger);
      if (std::find(swept_.begin(), swept_.end(), pair) == swept_.end()) swept_.push_back(pair);
    }
    if (!sweep.hasHit()) {
      pos += remaining;
      break;
    }
    const btScalar travel = std::max(btScalar(0), length * reached - skin);
    pos += dir * travel;
    flags = flags | Classify(sweep.normal);
    remaining -= dir * travel;
    remaining -= sweep.normal * remaining.dot(sweep.normal);
  }

  // Only a move that ends where it began can be asked again from the same start; the sweeps read
  // the world without changing it, so what is near now is what was near before them.
  if (SameBits(pos, start)) {
    if (!sameAsk) gatherNearby();
    std::swap(memo.seen, nearby_);
    memo.valid = true;
  }
  memo.end = pos;
  memo.flags = flags;
  const Vec3 delta = ToVec3(pos - start);
  if (delta != Vec3(0.0f)) t.SetPosition(t.Position() + delta);
  SyncOwnPose(sp, true);
  return flags;
}

}  // namespace engine::physics_detail
