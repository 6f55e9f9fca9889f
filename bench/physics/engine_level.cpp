#include "bench/physics/engine_level.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace physics_bench {
namespace {

using engine::Vec3;

Vec3 V(Vec v) {
  return Vec3(v.x, v.y, v.z);
}

// Counts the overlaps each trigger starts, so both worlds can be checked to do the same work.
struct EnterCounter final : engine::Component {
  long* enters = nullptr;
  void OnTriggerEnter(engine::Collider&) override { ++*enters; }
};

engine::SceneObject& AddBox(engine::Runtime& rt, const char* name, const BoxSpec& entry,
                            bool trigger) {
  engine::SceneObject& o = rt.CreateObject(name);
  o.GetTransform().SetPosition(V(entry.centre));
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.size = V(entry.size);
  box.isTrigger = trigger;
  return o;
}

engine::Quat HalfTilt() {
  return engine::EulerDegrees(kHalfTiltDegrees, 0.0f, 0.0f);
}

}  // namespace

EngineLevel::EngineLevel(int scenery) : rt_(std::make_unique<engine::Runtime>()) {
  engine::Runtime& rt = *rt_;
  world_ = &rt.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  world_->SetGravity(Vec3(0.0f, kGravity, 0.0f));
  {
    engine::Runtime::BuildScope scope(rt);  // components register once their fields are set
    for (int i = 0; i < kPillars; ++i) AddBox(rt, "Pillar", Pillar(i), false);
    for (int i = 0; i < scenery; ++i) AddBox(rt, "Scenery", Scenery(i), false);
    for (const BoxSpec& entry : kTriggers)
      AddBox(rt, "Trigger", entry, true).AddComponent<EnterCounter>().enters = &enters_;

    engine::SceneObject& plank = AddBox(rt, "Plank", kPlank, false);
    plank_ = &plank.AddComponent<engine::RigidBody>();
    plank_->mass = kPlankMass;
    auto& hinge = plank.AddComponent<engine::HingeJoint>();
    hinge.anchor = V(kPlankAnchor);
    hinge.axis = Vec3(0, 0, 1);
    hinge.useLimits = true;
    hinge.limits = {kPlankLowDegrees, kPlankHighDegrees, 0.0f};

    for (std::size_t i = 0; i < kHalves.size(); ++i) {
      engine::SceneObject& half = AddBox(rt, "Half", kHalves[i], false);
      half.GetTransform().SetRotation(HalfTilt());
      halves_[i] = &half.AddComponent<engine::RigidBody>();
      halves_[i]->mass = kHalfMass;
    }

    engine::SceneObject& runner = rt.CreateObject("Runner");
    runner.GetTransform().SetPosition(V(kRunnerStart));
    runner_ = &runner.AddComponent<engine::CharacterController>();
    runner_->radius = kRunnerRadius;
    runner_->height = kRunnerHeight;
    runner_->skinWidth = kRunnerSkin;
  }
  rt.Frame(0.0f);  // runs the starts; no physics step yet
}

EngineLevel::~EngineLevel() = default;

void EngineLevel::Step() {
  runner_->Move(V(path_.Motion(RunnerX())));
  world_->StepPhysics(kStep);
}

void EngineLevel::Recycle() {
  plank_->GetTransform().SetPositionAndRotation(V(kPlank.centre), engine::kIdentityRotation);
  plank_->SetVelocity(Vec3(0.0f));
  plank_->SetAngularVelocity(Vec3(0.0f));
  for (std::size_t i = 0; i < halves_.size(); ++i) {
    halves_[i]->GetTransform().SetPositionAndRotation(V(kHalves[i].centre), HalfTilt());
    halves_[i]->SetVelocity(Vec3(0.0f));
    halves_[i]->SetAngularVelocity(Vec3(0.0f));
  }
}

float EngineLevel::RunnerX() const {
  return runner_->GetTransform().Position().x;
}

float EngineLevel::PlankAngle() const {
  return plank_->GetComponent<engine::HingeJoint>()->Angle();
}

}  // namespace physics_bench
