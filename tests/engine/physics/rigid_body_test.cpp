#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Vec3;

struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  float expectedSpeed;  // after one step, from a push of 10 along x
};

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTest, OnePushChangesSpeedOnceByModeAndMass) {
  const ForceCase& c = GetParam();
  engine::SceneObject& o = Box("Body", {0, 0, 0}, {1, 1, 1});
  auto& rb = Body(o, c.mass);
  rb.useGravity = false;
  Steps(1);
  rb.AddForce({10, 0, 0}, c.mode);
  Steps(1);
  EXPECT_NEAR(rb.Velocity().x, c.expectedSpeed, 1e-4f);
  Steps(3);
  EXPECT_NEAR(rb.Velocity().x, c.expectedSpeed, 1e-4f) << "a push acts in one step only";
  EXPECT_NEAR(o.GetTransform().Position().x, c.expectedSpeed * 4 * kStep, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceTest,
    ::testing::Values(ForceCase{"Force1kg", ForceMode::Force, 1, 10 * kStep},
                      ForceCase{"Force2kg", ForceMode::Force, 2, 5 * kStep},
                      ForceCase{"Impulse1kg", ForceMode::Impulse, 1, 10},
                      ForceCase{"Impulse2kg", ForceMode::Impulse, 2, 5},
                      ForceCase{"Acceleration2kg", ForceMode::Acceleration, 2, 10 * kStep},
                      ForceCase{"VelocityChange2kg", ForceMode::VelocityChange, 2, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DynamicBodiesFallAndKinematicOnesFollowTheirTransform) {
  engine::SceneObject& falling = Box("Falling", {0, 10, 0}, {1, 1, 1});
  auto& rb = Body(falling);
  engine::SceneObject& held = Box("Held", {5, 10, 0}, {1, 1, 1});
  Body(held, 1.0f, true);
  Seconds(1);
  EXPECT_NEAR(rb.Velocity().y, -9.81f, 0.1f);
  EXPECT_NEAR(falling.GetTransform().Position().y, 10 - 0.5f * 9.81f, 0.15f);
  EXPECT_FLOAT_EQ(held.GetTransform().Position().y, 10);

  engine::Physics::SetGravity({0, -2, 0});
  rb.SetVelocity({0, 0, 0});
  Seconds(1);
  EXPECT_NEAR(rb.Velocity().y, -2, 0.05f);
}

// Two crates far apart, with static colliders made before, between and after them (and one more
// while they sleep): each rests on its floor and falls asleep on its own; a crate dropped on one
// wakes only that one, and lands on it.
TEST_F(PhysicsTest, RestingBodiesSleepApartAndWakeOnlyWhereSomethingLands) {
  Box("FloorA", {0, -0.5f, 0}, {4, 1, 4});
  engine::SceneObject& a = Box("CrateA", {0, 0.5f, 0}, {1, 1, 1});
  auto& restingA = Body(a);
  Box("Wall", {0, 5, 20}, {1, 1, 1});
  engine::SceneObject& b = Box("CrateB", {40, 0.5f, 0}, {1, 1, 1});
  auto& restingB = Body(b);
  Box("FloorB", {40, -0.5f, 0}, {4, 1, 4});
  Seconds(4);
  ASSERT_TRUE(restingA.IsSleeping());
  ASSERT_TRUE(restingB.IsSleeping());
  Box("LateWall", {0, 5, -20}, {1, 1, 1});
  engine::SceneObject& dropped = Box("Dropped", {0, 3, 0}, {1, 1, 1});
  auto& falling = Body(dropped);
  Seconds(0.7f);
  EXPECT_FALSE(restingA.IsSleeping()) << "hit from above";
  EXPECT_TRUE(restingB.IsSleeping()) << "nothing touched it";
  Seconds(1);
  EXPECT_NEAR(a.GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(dropped.GetTransform().Position().y, 1.5f, 0.05f);
  EXPECT_NEAR(b.GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(falling.Velocity().y, 0, 0.1f);
}

// A kinematic body standing still on its own sleeps, and is found where it moves; one that a
// dynamic crate rests on stays awake and keeps the crate awake, so taking the platform away at once
// drops the crate.
TEST_F(PhysicsTest, AStillKinematicBodySleepsUnlessADynamicOneTouchesIt) {
  engine::SceneObject& post = Box("Post", {10, 0, 0}, {1, 1, 1});
  auto& alone = Body(post, 1.0f, true);
  engine::SceneObject& platform = Box("Platform", {0, 0, 0}, {4, 1, 4});
  auto& carrier = Body(platform, 1.0f, true);
  engine::SceneObject& crate = Box("Crate", {0, 1, 0}, {1, 1, 1});
  auto& load = Body(crate);
  Seconds(4);
  EXPECT_TRUE(alone.IsSleeping());
  EXPECT_FALSE(carrier.IsSleeping());
  EXPECT_FALSE(load.IsSleeping());
  EXPECT_NEAR(crate.GetTransform().Position().y, 1, 0.05f);
  platform.GetTransform().SetPosition({0, -20, 0});
  Seconds(0.5f);
  EXPECT_LT(crate.GetTransform().Position().y, 0) << "the crate fell";
  for (int i = 1; i <= 5; ++i) {
    post.GetTransform().SetPosition({10, 0, 0.2f * i});
    Steps(1);
  }
  EXPECT_TRUE(Physics::CheckSphere({10, 0, 1.4f}, 0.05f)) << "found where it went";
  EXPECT_FALSE(Physics::CheckSphere({10, 0, -0.4f}, 0.05f)) << "not where it stood";
}

// A kinematic hand held next to a resting crate keeps it awake (Bullet wakes what an awake
// kinematic object touches), but the time the crate rests meanwhile counts: taken away, the hand
// leaves a crate that has rested long enough asleep at once, not a whole sleep time later. A push
// while the hand is there starts the crate's rest over. (A crate whose kinematic support goes away
// still falls: see the test above.)
TEST_F(PhysicsTest, ABodyKeptAwakeByAKinematicTouchSleepsOnceLeftIfItRestedThroughIt) {
  Box("Floor", {0, -0.5f, 0}, {4, 1, 4});
  engine::SceneObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto& rb = Body(crate);
  engine::SceneObject& hand = Box("Hand", {1.01f, 0.5f, 0}, {1, 1, 1});
  Body(hand, 1.0f, true);
  const auto takeHandAway = [&] { hand.GetTransform().SetPosition({10, 0.5f, 0}); };
  const auto putHandBack = [&] { hand.GetTransform().SetPosition({1.01f, 0.5f, 0}); };

  Seconds(4);
  ASSERT_FALSE(rb.IsSleeping()) << "the hand keeps it awake";
  takeHandAway();
  Steps(2);
  EXPECT_TRUE(rb.IsSleeping()) << "it rested for four seconds";
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);

  putHandBack();
  Seconds(3);
  ASSERT_FALSE(rb.IsSleeping());
  rb.AddForce({0, 2, 0}, ForceMode::VelocityChange);
  Seconds(1);
  takeHandAway();
  Seconds(0.7f);
  EXPECT_FALSE(rb.IsSleeping()) << "its rest began after the push";
  Seconds(1.5f);
  EXPECT_TRUE(rb.IsSleeping());
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodyThatStoodStillPushesWithTheSpeedItMovesAt) {
  engine::SceneObject& pusher = Box("Pusher", {-2, 0, 0}, {1, 1, 1});
  Body(pusher, 1.0f, true);
  engine::SceneObject& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
  auto& rb = Body(crate);
  rb.useGravity = false;
  Seconds(1);  // both at rest a while
  for (int i = 0; i < 20; ++i) {
    pusher.GetTransform().SetPosition({-2 + 0.1f * (i + 1), 0, 0});  // 5 m/s
    Steps(1);
  }
  // At least the pusher's speed: Bullet sees the whole step's move in its first sub-step.
  EXPECT_GE(rb.Velocity().x, 4.5f) << "the pusher's velocity follows its move";
  EXPECT_GT(crate.GetTransform().Position().x, pusher.GetTransform().Position().x + 0.9f);
}

TEST_F(PhysicsTest, BodyTurnedDynamicUsesTheSizeItWasScaledTo) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  engine::SceneObject& crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
  auto& rb = Body(crate, 1.0f, true);
  Steps(2);
  crate.GetTransform().SetLocalScale({3, 3, 3});
  Steps(2);
  rb.isKinematic = false;
  Seconds(3);
  EXPECT_NEAR(crate.GetTransform().Position().y, 1.5f, 0.05f) << "rests on its scaled size";
}

// Each case feeds one bad value; the world logs one error, keeps going, and a healthy body next
// to it still falls as usual.
struct BadInput {
  const char* name;
  void (*make)(engine::SceneObject& o);
};

class BadInputTest : public PhysicsTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, LogsOneErrorAndLeavesTheWorldSound) {
  engine::SceneObject& healthy = Box("Healthy", {10, 10, 0}, {1, 1, 1});
  Body(healthy);
  engine::SceneObject& bad = Rt().CreateObject("Bad");
  bad.GetTransform().SetPosition({0, 5, 0});
  GetParam().make(bad);
  Seconds(1);
  EXPECT_EQ(log.Errors().size(), 1u);
  const Vec3 p = healthy.GetTransform().Position();
  EXPECT_NEAR(p.y, 10 - 0.5f * 9.81f, 0.15f);
  EXPECT_TRUE(engine::IsFinite(p));
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(BadInput{"ZeroMass",
                               [](engine::SceneObject& o) {
                                 o.AddComponent<engine::BoxCollider>();
                                 o.AddComponent<engine::RigidBody>().mass = 0;
                               }},
                      BadInput{"NegativeMass",
                               [](engine::SceneObject& o) {
                                 o.AddComponent<engine::SphereCollider>();
                                 o.AddComponent<engine::RigidBody>().mass = -3;
                               }},
                      BadInput{"ZeroBoxSize",
                               [](engine::SceneObject& o) {
                                 o.AddComponent<engine::BoxCollider>().size = {0, 1, 1};
                                 o.AddComponent<engine::RigidBody>();
                               }},
                      BadInput{"NegativeRadius",
                               [](engine::SceneObject& o) {
                                 o.AddComponent<engine::SphereCollider>().radius = -1;
                               }},
                      BadInput{"NaNStaticPosition",
                               [](engine::SceneObject& o) {
                                 o.AddComponent<engine::BoxCollider>();
                                 o.GetTransform().SetPosition({kNaN, 0, 0});
                               }},
                      BadInput{"NaNBodyPosition",
                               [](engine::SceneObject& o) {
                                 o.AddComponent<engine::BoxCollider>();
                                 o.AddComponent<engine::RigidBody>().isKinematic = true;
                                 o.GetTransform().SetPosition({0, kNaN, 0});
                               }},
                      BadInput{
                          "JointWithoutBody",
                          [](engine::SceneObject& o) { o.AddComponent<engine::HingeJoint>(); }},
                      BadInput{"JointLimitsReversed",
                               [](engine::SceneObject& o) {
                                 o.AddComponent<engine::BoxCollider>();
                                 o.AddComponent<engine::RigidBody>();
                                 auto& hinge = o.AddComponent<engine::HingeJoint>();
                                 hinge.useLimits = true;
                                 hinge.limits = {30, -30};
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
