// Sphere overlaps and ray casts against the world.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/detail/shape_bounds.h"
#include "engine/physics/detail/world_impl.h"

namespace engine::physics_detail {
namespace {

bool QueryAccepts(const btCollisionObject* object, LayerMask mask, QueryTriggers triggers) {
  if (const ShapeProxy* sp = WorldImpl::ShapeOf(object, -1))
    return (mask & LayerBit(sp->layer)) && (!sp->trigger || triggers == QueryTriggers::Collide);
  if (const BodyProxy* bp = WorldImpl::BodyOf(object))
    return !bp->solids.empty() && (mask & LayerBit(bp->rb->Object().Layer()));
  return false;
}

struct SphereContacts final : btCollisionWorld::ContactResultCallback {
  SphereContacts(const btCollisionObject* probe, LayerMask mask, QueryTriggers triggers,
                 std::vector<Collider*>* found)
      : probe(probe), mask(mask), triggers(triggers), found(found) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                        triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 0) return 0;
    const bool firstIsProbe = w0->getCollisionObject() == probe;
    const ShapeProxy* sp = firstIsProbe ? WorldImpl::PartOf(w1->getCollisionObject(), i1)
                                        : WorldImpl::PartOf(w0->getCollisionObject(), i0);
    if (!sp) return 0;
    hit = true;
    if (found && std::find(found->begin(), found->end(), sp->collider) == found->end())
      found->push_back(sp->collider);
    return 0;
  }

  const btCollisionObject* probe;
  LayerMask mask;
  QueryTriggers triggers;
  std::vector<Collider*>* found;
  bool hit = false;
};

// A sphere check decided from boxes around the shapes the broadphase finds where the sphere is,
// as Bullet's contact test finds them: most are sure (feet deep in a floor, nothing in reach).
struct SureSphere final : btBroadphaseAabbCallback {
  SureSphere(const btVector3& centre, btScalar radius, LayerMask mask, QueryTriggers triggers)
      : centre(centre), radius(radius), mask(mask), triggers(triggers) {}

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (hit || !QueryAccepts(object, mask, triggers)) return true;
    const Overlap overlap = SphereOverlap(centre, radius, *object);
    hit = overlap == Overlap::Yes;
    unsure = unsure || overlap == Overlap::Unsure;
    return true;
  }

  btVector3 centre;
  btScalar radius;
  LayerMask mask;
  QueryTriggers triggers;
  bool hit = false;
  bool unsure = false;  // some shape needs Bullet's own test
};

struct NearestRay final : btCollisionWorld::RayResultCallback {
  NearestRay(LayerMask mask, QueryTriggers triggers) : mask(mask), triggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                        triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  LayerMask mask;
  QueryTriggers triggers;
  int childIndex = -1;
  btVector3 normal{0, 0, 0};
};

struct NearbyGather final : btBroadphaseAabbCallback {
  explicit NearbyGather(std::vector<Nearby>& out) : out(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    Nearby n;
    n.object = object;
    n.shape = object->getCollisionShape();
    if (const ShapeProxy* sp = WorldImpl::ShapeOf(object, -1)) {
      n.revision = sp->revision;
      n.layer = sp->layer;
      n.trigger = sp->trigger;
      n.solid = true;
    } else if (const BodyProxy* bp = WorldImpl::BodyOf(object)) {
      n.revision = bp->revision;
      n.layer = bp->rb->Object().Layer();
      n.solid = !bp->solids.empty();
    }
    n.pose = object->getWorldTransform();
    n.aabbMin = proxy->m_aabbMin;
    n.aabbMax = proxy->m_aabbMax;
    out.push_back(n);
    return true;
  }
  std::vector<Nearby>& out;
};

bool SphereValid(Vec3 centre, float radius, const char* what) {
  if (IsFinite(centre) && std::isfinite(radius) && radius > 0.0f) return true;
  Log::Error(std::string("Physics::") + what + ": needs a finite centre and a positive radius");
  return false;
}

// Slack around a query's bounds for the neighbourhood it reads: more objects only cost a compare.
constexpr float kNearbySlack = 0.01f;

}  // namespace

bool SamePose(const btTransform& a, const btTransform& b) {
  for (int i = 0; i < 3; ++i)
    if (!SameBits(a.getBasis()[i], b.getBasis()[i])) return false;
  return SameBits(a.getOrigin(), b.getOrigin());
}

bool SameNearby(const std::vector<Nearby>& a, const std::vector<Nearby>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Nearby& x = a[i];
    const Nearby& y = b[i];
    if (x.object != y.object || x.shape != y.shape || x.revision != y.revision ||
        x.layer != y.layer || x.trigger != y.trigger || x.solid != y.solid ||
        !SamePose(x.pose, y.pose) || !SameBits(x.aabbMin, y.aabbMin) ||
        !SameBits(x.aabbMax, y.aabbMax))
      return false;
  }
  return true;
}

void WorldImpl::GatherNearby(const btVector3& aabbMin, const btVector3& aabbMax,
                             std::vector<Nearby>& out) const {
  NearbyGather gather(out);
  const btVector3 slack(kNearbySlack, kNearbySlack, kNearbySlack);
  broadphase_->aabbTest(aabbMin - slack, aabbMax + slack, gather);
}

bool WorldImpl::CheckSphere(Vec3 centre, float radius, LayerMask mask,
                            QueryTriggers triggers) const {
  if (!SphereValid(centre, radius, "CheckSphere")) return false;
  const btVector3 at = ToBt(centre);
  const btVector3 extent(radius, radius, radius);
  SureSphere sure(at, radius, mask, triggers);
  // Bullet's box test, stopped at the first shape the sphere surely overlaps: the answer is yes.
  const btDbvtVolume box = btDbvtVolume::FromMM(at - extent, at + extent);
  const auto& sets = static_cast<const btDbvtBroadphase&>(*broadphase_).m_sets;
  for (const btDbvt& tree : sets) {
    if (!tree.m_root) continue;
    nodeStack_.clear();
    nodeStack_.push_back(tree.m_root);
    while (!nodeStack_.empty() && !sure.hit) {
      const btDbvtNode* node = nodeStack_.back();
      nodeStack_.pop_back();
      if (!Intersect(node->volume, box)) continue;
      if (node->isinternal()) {
        nodeStack_.push_back(node->childs[0]);
        nodeStack_.push_back(node->childs[1]);
      } else {
        sure.process(static_cast<const btBroadphaseProxy*>(node->data));
      }
    }
    if (sure.hit) return true;
  }
  if (!sure.unsure) return false;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
  SphereContacts result(&probe, mask, triggers, nullptr);
  world_->contactTest(&probe, result);
  return result.hit;
}

std::vector<Collider*> WorldImpl::OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                                QueryTriggers triggers) const {
  std::vector<Collider*> found;
  if (!SphereValid(centre, radius, "OverlapSphere")) return found;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  SphereContacts result(&probe, mask, triggers, &found);
  world_->contactTest(&probe, result);
  return found;
}

std::optional<RaycastHit> WorldImpl::Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                             QueryTriggers triggers) const {
  const float length = glm::length(ray.direction);
  if (!IsFinite(ray.origin) || !std::isfinite(length) || length == 0.0f ||
      std::isnan(maxDistance)) {
    Log::Error("Physics::Raycast: needs a finite origin and a non-zero direction");
    return std::nullopt;
  }
  const float distance = std::clamp(maxDistance, 0.0f, Physics::kMaxRayDistance);
  if (distance == 0.0f) return std::nullopt;
  const Vec3 dir = ray.direction / length;
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + dir * distance);
  NearestRay result(mask, triggers);
  world_->rayTest(from, to, result);
  if (!result.hasHit()) return std::nullopt;
  const ShapeProxy* sp = PartOf(result.m_collisionObject, result.childIndex);
  if (!sp) return std::nullopt;
  RaycastHit hit;
  hit.collider = sp->collider;
  hit.distance = result.m_closestHitFraction * distance;
  hit.point = ray.origin + dir * hit.distance;
  hit.normal = glm::normalize(ToVec3(result.normal));
  return hit;
}

}  // namespace engine::physics_detail
