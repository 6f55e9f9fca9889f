#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::CollisionFlags;
using engine::Vec3;

constexpr float kStride = 0.1f;  // forward per frame
constexpr float kFall = 0.2f;    // downward push per frame while walking

class ControllerTest : public PhysicsTest {
 protected:
  engine::CharacterController& Walker(Vec3 feet) {
    engine::SceneObject& o = Rt().CreateObject("Walker");
    o.GetTransform().SetPosition(feet);
    auto& cc = o.AddComponent<engine::CharacterController>();
    cc.radius = 0.5f;
    cc.height = 2.0f;
    cc.centre = {0, 1, 0};
    return cc;
  }
  Vec3 Feet(const engine::CharacterController& cc) { return cc.GetTransform().Position(); }
};

TEST_F(ControllerTest, WalksTheFloorStopsAtAWallAndSlidesAlongIt) {
  Box("Floor", {0, -0.5f, 10}, {10, 1, 24});
  Box("Wall", {0, 2, 10}, {10, 4, 1});  // its near face at z = 9.5
  auto& cc = Walker({0, 0.1f, 0});
  CollisionFlags forward = CollisionFlags::None;
  for (int i = 0; i < 150; ++i) {
    forward = cc.Move({0, 0, kStride});
    cc.Move({0, -kFall, 0});
    EXPECT_TRUE(cc.IsGrounded()) << "frame " << i;
    Steps(1);
  }
  EXPECT_NEAR(Feet(cc).y, 0.0f, 0.05f);
  EXPECT_NEAR(Feet(cc).z, 9.0f, 0.05f) << "stopped one radius before the wall";
  EXPECT_TRUE(HasFlag(forward, CollisionFlags::Sides));
  // Into the wall at an angle: it keeps the sideways part of the move.
  for (int i = 0; i < 20; ++i) cc.Move({kStride, 0, kStride});
  EXPECT_NEAR(Feet(cc).x, 20 * kStride, 0.05f);
  EXPECT_NEAR(Feet(cc).z, 9.0f, 0.05f);
}

TEST_F(ControllerTest, FallsWhenTheFloorEnds) {
  Box("Floor", {0, -0.5f, 2}, {4, 1, 6});  // ends at z = 5
  auto& cc = Walker({0, 0, 0});
  float fallSpeed = 0;
  bool leftGround = false;
  for (int i = 0; i < 120; ++i) {
    cc.Move({0, 0, kStride});
    fallSpeed = cc.IsGrounded() ? 0.0f : fallSpeed + 9.81f * kStep;
    cc.Move({0, -(fallSpeed + 0.5f) * kStep, 0});
    const float z = Feet(cc).z;
    if (z < 4.0f) {
      ASSERT_TRUE(cc.IsGrounded()) << "at z " << z;
    }
    if (z > 6.0f) leftGround |= !cc.IsGrounded();
    Steps(1);
  }
  EXPECT_TRUE(leftGround);
  EXPECT_LT(Feet(cc).y, -5.0f);
}

TEST_F(ControllerTest, PushedAgainstTheCeilingReportsAbove) {
  Box("Ceiling", {0, 3.5f, 0}, {4, 1, 4});  // its underside at y = 3
  auto& cc = Walker({0, 0, 0});
  EXPECT_TRUE(HasFlag(cc.Move({0, 2, 0}), CollisionFlags::Above));
  EXPECT_NEAR(Feet(cc).y, 1.0f, 0.05f);
}

// A runner standing still repeats the same move and ground check frame after frame, and the world
// answers the move from the last time while nothing near it changed (and the check from boxes
// around the shapes when that is sure): each change to the floor under it must show in the next
// answer.
struct FloorChange {
  const char* name;
  std::function<void(engine::SceneObject& floor)> apply;
  bool checkFindsIt = false;  // the ground check, a little way below the feet, after the change
};

class RepeatedQueryTest : public ControllerTest,
                          public ::testing::WithParamInterface<FloorChange> {};

TEST_P(RepeatedQueryTest, SeesTheFloorChange) {
  engine::SceneObject& floor = Box("Floor", {0, -0.5f, 0}, {4, 1, 4});
  auto& cc = Walker({0, 0, 0});
  const Vec3 below(0, -0.05f, 0);
  auto grounded = [&] {
    return engine::Physics::CheckSphere({0, -0.2f, 0}, 0.15f, engine::LayerBit(0),
                                        engine::QueryTriggers::Ignore);
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(HasFlag(cc.Move(below), CollisionFlags::Below)) << "move " << i;
    EXPECT_TRUE(grounded()) << "check " << i;
  }
  const Vec3 stood = Feet(cc);
  GetParam().apply(floor);
  Steps(1);
  EXPECT_FALSE(HasFlag(cc.Move(below), CollisionFlags::Below));
  EXPECT_LT(Feet(cc).y, stood.y - 0.04f);
  cc.GetTransform().SetPosition(stood);
  Steps(1);
  EXPECT_EQ(grounded(), GetParam().checkFindsIt);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RepeatedQueryTest,
    ::testing::Values(
        // Near enough that the queries still meet it.
        FloorChange{"LoweredALittle",
                    [](engine::SceneObject& f) {
                      f.GetTransform().SetPosition({0, -0.6f, 0});
                    },
                    true},
        FloorChange{"LoweredBelowTheCheck",
                    [](engine::SceneObject& f) {
                      f.GetTransform().SetPosition({0, -0.87f, 0});
                    }},
        FloorChange{"Moved",
                    [](engine::SceneObject& f) {
                      f.GetTransform().SetPosition({0, -0.5f, 9});
                    }},
        FloorChange{"Recentred",
                    [](engine::SceneObject& f) {
                      f.GetComponent<engine::BoxCollider>()->centre = Vec3(0, 0, 9);
                    }},
        FloorChange{"Shrunk",
                    [](engine::SceneObject& f) {
                      f.GetComponent<engine::BoxCollider>()->size = Vec3(4, 0.2f, 4);
                      f.GetTransform().SetPosition({0, -0.5f, 0});
                    }},
        FloorChange{"Gone", [](engine::SceneObject& f) { f.SetActive(false); }},
        FloorChange{"MadeATrigger",
                    [](engine::SceneObject& f) {
                      f.GetComponent<engine::BoxCollider>()->isTrigger = true;
                    }},
        FloorChange{"OnAnIgnoredLayer",
                    [](engine::SceneObject& f) {
                      f.SetLayer(3);
                      engine::Physics::IgnoreLayerCollision(0, 3);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
