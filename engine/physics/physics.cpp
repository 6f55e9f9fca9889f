#include "engine/physics/physics.h"

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

PhysicsWorld* World(const char* what) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) Log::Error(std::string("Physics::") + what + ": no PhysicsWorld installed");
  return world;
}

}  // namespace

bool Physics::CheckSphere(Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers) {
  PhysicsWorld* world = World("CheckSphere");
  return world && world->CheckSphere(centre, radius, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  PhysicsWorld* world = World("OverlapSphere");
  return world ? world->OverlapSphere(centre, radius, mask, triggers) : std::vector<Collider*>{};
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                           QueryTriggers triggers) {
  PhysicsWorld* world = World("Raycast");
  return world ? world->Raycast(ray, maxDistance, mask, triggers) : std::nullopt;
}

Ray Physics::ScreenPointToRay(Vec2 screenPoint, Vec2 screenSize, const Mat4& view,
                              const Mat4& projection) {
  Ray ray;
  if (!(screenSize.x > 0 && screenSize.y > 0)) {
    Log::Error("Physics::ScreenPointToRay: screen size must be positive");
    return ray;
  }
  const Vec2 ndc = screenPoint / screenSize * 2.0f - 1.0f;
  const Mat4 inverse = glm::inverse(projection * view);
  Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
  if (nearPoint.w == 0.0f || farPoint.w == 0.0f) {
    Log::Error("Physics::ScreenPointToRay: degenerate camera matrices");
    return ray;
  }
  const Vec3 from = Vec3(nearPoint) / nearPoint.w;
  const Vec3 to = Vec3(farPoint) / farPoint.w;
  const Vec3 dir = to - from;
  if (!IsFinite(from) || !IsFinite(dir) || glm::length(dir) == 0.0f) {
    Log::Error("Physics::ScreenPointToRay: degenerate camera matrices");
    return ray;
  }
  ray.origin = from;
  ray.direction = glm::normalize(dir);
  return ray;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* world = World("IgnoreLayerCollision"))
    world->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* world = World("GetIgnoreLayerCollision");
  return world && world->GetIgnoreLayerCollision(a, b);
}

void Physics::SetGravity(Vec3 gravity) {
  if (PhysicsWorld* world = World("SetGravity")) world->SetGravity(gravity);
}

Vec3 Physics::Gravity() {
  PhysicsWorld* world = World("Gravity");
  return world ? world->Gravity() : PhysicsWorld::kDefaultGravity;
}

}  // namespace engine
