// Sphere overlaps and ray casts against the world.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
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

bool SphereValid(Vec3 centre, float radius, const char* what) {
  if (IsFinite(centre) && std::isfinite(radius) && radius > 0.0f) return true;
  Log::Error(std::string("Physics::") + what + ": needs a finite centre and a positive radius");
  return false;
}

}  // namespace

bool WorldImpl::CheckSphere(Vec3 centre, float radius, LayerMask mask,
                            QueryTriggers triggers) const {
  if (!SphereValid(centre, radius, "CheckSphere")) return false;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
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
