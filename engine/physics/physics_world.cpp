#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/detail/world_impl.h"

namespace engine {

namespace physics_detail {

WorldImpl* FindWorld(const Component& component) {
  if (PhysicsWorld* world = PhysicsWorld::Of(component.GetRuntime())) return &world->Impl();
  static const Runtime* warned = nullptr;
  if (warned != &component.GetRuntime()) {
    warned = &component.GetRuntime();
    Log::Info("Physics: no PhysicsWorld installed; colliders, bodies and joints are inert");
  }
  return nullptr;
}

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const Runtime& runtime) {
  return runtime.GetSubsystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Current() {
  return Runtime::HasCurrent() ? Of(Runtime::Current()) : nullptr;
}

void PhysicsWorld::StepPhysics(float step) {
  impl_->Step(step);
}

void PhysicsWorld::ShiftOrigin(Vec3 offset) {
  impl_->ShiftOrigin(offset);
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
  if (!IsFinite(gravity)) {
    Log::Error("Physics: gravity must be finite; kept as it was");
    return;
  }
  impl_->SetGravity(gravity);
}

Vec3 PhysicsWorld::Gravity() const {
  return impl_->Gravity();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Error("Physics: IgnoreLayerCollision refused for layers " + std::to_string(a) + ", " +
               std::to_string(b) + " (0 to 31)");
    return;
  }
  impl_->IgnoreLayerCollision(a, b, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return !impl_->LayersCollide(a, b);
}

bool PhysicsWorld::CheckSphere(Vec3 centre, float radius, LayerMask mask,
                               QueryTriggers triggers) const {
  return impl_->CheckSphere(centre, radius, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) const {
  return impl_->OverlapSphere(centre, radius, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) const {
  return impl_->Raycast(ray, maxDistance, mask, triggers);
}

}  // namespace engine
