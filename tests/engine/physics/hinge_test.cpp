#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

constexpr float kLength = 8.0f;
constexpr float kRest = 90.0f;

struct PlankCase {
  const char* name;
  float startLength;  // grown by scaling to kLength while kinematic
  bool underMount;    // detached with SetParent(nullptr, true) before release
  float length = kLength;
  float gravity = 9.81f;
};

class HingeTest : public PhysicsTest, public ::testing::WithParamInterface<PlankCase> {
 protected:
  // A thin board standing up (local z points up), hinged at the bottom of its back face, so its
  // weight sits just in front of the hinge.
  engine::SceneObject& Plank(float length, engine::Transform* parent) {
    engine::Runtime::BuildScope scope(Rt());
    engine::SceneObject& plank = Rt().CreateObject("Plank", parent);
    plank.GetTransform().SetLocalPosition(parent ? Vec3(0, 0.5f, 0) : Vec3(0, 3, 10));
    plank.GetTransform().SetLocalEulerAngles({-90, 0, 0});
    plank.GetTransform().SetLocalScale({1, 1, length});
    auto& box = plank.AddComponent<engine::BoxCollider>();
    box.size = {0.5f, 0.2f, 1.0f};
    box.centre = {0, -0.1f, 0.5f};
    Body(plank, 2.0f, true);
    auto& hinge = plank.AddComponent<engine::HingeJoint>();
    hinge.axis = {1, 0, 0};
    hinge.useLimits = true;
    hinge.limits = {0, kRest};
    return plank;
  }
};

TEST_P(HingeTest, ReleasedPlankSwingsForwardAndRestsAtTheUpperLimit) {
  const PlankCase& c = GetParam();
  engine::Transform* mount = nullptr;
  if (c.underMount) {
    engine::SceneObject& m = Rt().CreateObject("Mount");
    m.GetTransform().SetPosition({0, 2.5f, 10});
    mount = &m.GetTransform();
  }
  engine::Physics::SetGravity({0, -c.gravity, 0});
  const float fullLength = c.length;
  engine::SceneObject& plank = Plank(c.startLength, mount);
  auto& hinge = *plank.GetComponent<engine::HingeJoint>();
  auto& t = plank.GetTransform();
  for (float length = c.startLength; length < fullLength;) {
    length = std::min(fullLength, length + 0.35f);
    t.SetLocalScale({1, 1, length});
    Steps(1);
  }
  Steps(5);
  EXPECT_FALSE(hinge.InEffect());
  EXPECT_FLOAT_EQ(hinge.Angle(), 0.0f);
  if (mount) t.SetParent(nullptr, true);
  const Vec3 anchor = t.TransformPoint(hinge.anchor);
  plank.GetComponent<engine::RigidBody>()->isKinematic = false;

  ASSERT_TRUE(RunUntil([&] { return hinge.Angle() >= kRest - 1.0f; }, 1000, kStep))
      << "angle stuck at " << hinge.Angle();
  EXPECT_TRUE(hinge.InEffect());
  // The stop holds even against a fast swing: the far end never dips past it and comes back.
  float overshoot = 0, worst = 0;
  for (int i = 0; i < 125; ++i) {
    Steps(1);
    overshoot = std::max(overshoot, hinge.Angle() - kRest);
    if (i >= 25) worst = std::max(worst, std::abs(hinge.Angle() - kRest));
  }
  EXPECT_LT(overshoot, 1.0f);
  EXPECT_LT(worst, 0.5f);

  // It turned about the anchor where it was released, towards +z, and lies flat at full length.
  const Vec3 tip = t.TransformPoint({0, 0, 1});
  EXPECT_NEAR(glm::distance(t.TransformPoint(hinge.anchor), anchor), 0.0f, 0.02f);
  EXPECT_NEAR(tip.z - anchor.z, fullLength, 0.1f);
  EXPECT_NEAR(tip.y, anchor.y, 0.15f);
  // The collider grew with the scale: a ray finds it near the far end.
  const auto hit =
      engine::Physics::Raycast({{0, anchor.y + 5, anchor.z + fullLength - 0.5f}, {0, -1, 0}});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(&hit->collider->Object(), &plank);
  EXPECT_TRUE(log.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Planks, HingeTest,
    ::testing::Values(PlankCase{"Full", kLength, false}, PlankCase{"Grown", 1.0f, false},
                      PlankCase{"GrownAndDetached", 1.0f, true},
                      PlankCase{"LongUnderStrongGravity", 20.0f, false, 20.0f, 80.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, JointWithoutBodyLogsOnceAndDoesNothing) {
  engine::SceneObject& o = Box("Loose", {0, 0, 0}, {1, 1, 1});
  auto& hinge = o.AddComponent<engine::HingeJoint>();
  Steps(10);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_FALSE(hinge.InEffect());
  EXPECT_FLOAT_EQ(hinge.Angle(), 0.0f);
}

TEST_F(PhysicsTest, HingeToConnectedBodyKeepsTheirAnchorsTogether) {
  engine::SceneObject& base = Box("Base", {0, 0, 0}, {1, 1, 1});
  Body(base, 1.0f, true);
  engine::SceneObject& arm = Box("Arm", {1, 0, 0}, {1, 0.2f, 0.2f});
  Body(arm, 1.0f);
  auto& hinge = arm.AddComponent<engine::HingeJoint>();
  hinge.anchor = {-0.5f, 0, 0};
  hinge.axis = {0, 0, 1};
  hinge.connectedBody = base.GetComponent<engine::RigidBody>();
  hinge.useLimits = true;
  hinge.limits = {-90, 0};
  Seconds(3);
  // Hanging from the base's edge: the arm swung down about +z by a quarter turn.
  EXPECT_NEAR(glm::distance(arm.GetTransform().TransformPoint(hinge.anchor), Vec3(0.5f, 0, 0)),
              0.0f, 0.05f);
  EXPECT_NEAR(arm.GetTransform().Position().y, -0.5f, 0.05f);
  EXPECT_NEAR(hinge.Angle(), -90.0f, 1.0f);
}

}  // namespace
}  // namespace physics_test
