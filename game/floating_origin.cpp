#include "game/floating_origin.h"

#include "engine/core/trace.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/rect_transform.h"
#include "game/level_handler.h"

namespace plankrun {

void FloatingOrigin::AfterArrival(engine::Runtime& rt, LevelHandler& level, float pillarZ) {
  if (pillarZ > kShiftDistance) Shift(rt, level, -pillarZ);
}

void FloatingOrigin::Shift(engine::Runtime& rt, LevelHandler& level, float dz) {
  const engine::Vec3 offset(0.0f, 0.0f, dz);
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(rt)) physics->ShiftOrigin(offset);
  for (engine::SceneObject* root : rt.RootObjects()) {
    engine::Transform& t = root->GetTransform();
    // Screen-space layouts are not in the world.
    if (dynamic_cast<engine::RectTransform*>(&t)) continue;
    t.SetPosition(t.Position() + offset);
  }
  level.pillarAddDist += dz;
  engine::Trace::Event("origin_shift", {{"dz", static_cast<double>(dz)}});
}

}  // namespace plankrun
