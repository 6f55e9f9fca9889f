#pragma once
// A headless runtime with a physics world, stepped one fixed step per frame.
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/headless.h"

namespace physics_test {

inline constexpr float kStep = 0.02f;  // the runtime's fixed physics step

class PhysicsTest : public testing_support::HeadlessTest {
 protected:
  PhysicsTest() : world(Rt().AddSubsystem(std::make_unique<engine::PhysicsWorld>())) {}

  // Runs frames of exactly one physics step each.
  void Steps(int n) { RunFrames(n, kStep); }
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

  engine::SceneObject& Box(const std::string& name, engine::Vec3 position, engine::Vec3 size,
                           bool trigger = false, int layer = 0) {
    engine::Runtime::BuildScope scope(Rt());  // registers once the fields are set
    engine::SceneObject& o = Rt().CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }

  engine::RigidBody& Body(engine::SceneObject& o, float mass = 1.0f, bool kinematic = false) {
    auto& rb = o.AddComponent<engine::RigidBody>();
    rb.mass = mass;
    rb.isKinematic = kinematic;
    return rb;
  }

  engine::PhysicsWorld& world;
};

}  // namespace physics_test
