#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::LayerBit;
using engine::Physics;
using engine::QueryTriggers;
using engine::Vec3;

constexpr int kSolidLayer = 1;
constexpr int kTriggerLayer = 2;

struct SphereCase {
  const char* name;
  Vec3 centre;
  float radius;
  engine::LayerMask mask;
  QueryTriggers triggers;
  bool expected;
};

class CheckSphereTest : public PhysicsTest, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(CheckSphereTest, FindsCollidersOnTheMaskedLayers) {
  Box("Solid", {0, 0, 0}, {2, 2, 2}, false, kSolidLayer);
  Box("Trigger", {5, 0, 0}, {2, 2, 2}, true, kTriggerLayer);
  const SphereCase& c = GetParam();
  EXPECT_EQ(Physics::CheckSphere(c.centre, c.radius, c.mask, c.triggers), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckSphereTest,
    ::testing::Values(
        SphereCase{"Solid", {0, 0, 0}, 0.5f, engine::kAllLayers, QueryTriggers::Collide, true},
        SphereCase{"SolidMaskedOut",
                   {0, 0, 0},
                   0.5f,
                   LayerBit(kTriggerLayer),
                   QueryTriggers::Collide,
                   false},
        SphereCase{"ReachesTheFace",
                   {0, 1.3f, 0},
                   0.4f,
                   LayerBit(kSolidLayer),
                   QueryTriggers::Collide,
                   true},
        SphereCase{"StopsShortOfTheFace",
                   {0, 1.5f, 0},
                   0.4f,
                   engine::kAllLayers,
                   QueryTriggers::Collide,
                   false},
        SphereCase{
            "TriggerByDefault", {5, 0, 0}, 0.5f, engine::kAllLayers, QueryTriggers::Collide, true},
        SphereCase{
            "TriggerIgnored", {5, 0, 0}, 0.5f, engine::kAllLayers, QueryTriggers::Ignore, false},
        SphereCase{"TriggerMaskedOut",
                   {5, 0, 0},
                   0.5f,
                   LayerBit(kSolidLayer),
                   QueryTriggers::Collide,
                   false},
        SphereCase{"Nothing", {0, 10, 0}, 1.0f, engine::kAllLayers, QueryTriggers::Collide, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, OverlapSphereReturnsEachColliderOnce) {
  engine::SceneObject& solid = Box("Solid", {0, 0, 0}, {2, 2, 2});
  engine::SceneObject& trigger = Box("Trigger", {2, 0, 0}, {2, 2, 2}, true);
  Box("Far", {20, 0, 0}, {2, 2, 2});
  auto found = Physics::OverlapSphere({1, 0, 0}, 0.5f);
  std::vector<engine::SceneObject*> objects;
  for (engine::Collider* c : found) objects.push_back(&c->Object());
  std::sort(objects.begin(), objects.end());
  std::vector<engine::SceneObject*> expected{&solid, &trigger};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(objects, expected);
  EXPECT_EQ(
      Physics::OverlapSphere({1, 0, 0}, 0.5f, engine::kAllLayers, QueryTriggers::Ignore).size(),
      1u);
}

// The world reads again only the static colliders something changed: each kind of change (a
// setting, its own move, a parent's move, its layer, trigger or not) reaches the next query.
TEST_F(PhysicsTest, EveryChangeToAStaticColliderReachesTheNextStep) {
  const struct {
    const char* what;
    void (*change)(engine::SceneObject& box, engine::SceneObject& parent);
  } cases[] = {
      {"centre",
       [](engine::SceneObject& b, engine::SceneObject&) {
         b.GetComponent<engine::BoxCollider>()->centre = {3, 0, 0};
       }},
      {"own move",
       [](engine::SceneObject& b, engine::SceneObject&) {
         b.GetTransform().SetLocalPosition({3, 0, 0});
       }},
      {"parent move",
       [](engine::SceneObject&, engine::SceneObject& p) {
         p.GetTransform().SetPosition({3, 0, 0});
       }},
      {"parent scale",
       [](engine::SceneObject&, engine::SceneObject& p) {
         p.GetTransform().SetLocalScale({8, 1, 1});
       }},
      {"layer", [](engine::SceneObject& b, engine::SceneObject&) { b.SetLayer(0); }},
      {"trigger",
       [](engine::SceneObject& b, engine::SceneObject&) {
         b.GetComponent<engine::BoxCollider>()->isTrigger = false;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::SceneObject& parent = Rt().CreateObject("Parent");
    const bool layerCase = std::string(c.what) == "layer";
    const bool triggerCase = std::string(c.what) == "trigger";
    engine::SceneObject& box = Box("Box", {0, 0, 0}, {1, 1, 1}, triggerCase, layerCase ? 5 : 0);
    box.GetTransform().SetParent(&parent.GetTransform(), false);
    const engine::LayerMask mask = engine::LayerBit(0);
    const auto triggers = engine::QueryTriggers::Ignore;
    Steps(3);
    const engine::Vec3 probe =
        layerCase || triggerCase ? engine::Vec3(0, 0, 0) : engine::Vec3(3, 0, 0);
    EXPECT_FALSE(Physics::CheckSphere(probe, 0.1f, mask, triggers));
    c.change(box, parent);
    Steps(1);
    EXPECT_TRUE(Physics::CheckSphere(probe, 0.1f, mask, triggers));
    Rt().Destroy(parent);
    Steps(1);
  }
}

// The world keeps the shape it last read: a collider resized later must be read again.
TEST_F(PhysicsTest, AStaticColliderResizedAfterItsFirstStepIsQueriedAtItsNewSize) {
  engine::SceneObject& box = Box("Box", {0, 0, 0}, {1, 1, 1});
  Steps(1);
  EXPECT_FALSE(Physics::CheckSphere({2, 0, 0}, 0.1f));
  box.GetComponent<engine::BoxCollider>()->size = {5, 1, 1};
  Steps(1);
  EXPECT_TRUE(Physics::CheckSphere({2, 0, 0}, 0.1f));
  box.GetComponent<engine::BoxCollider>()->size = {1, 1, 1};
  Steps(1);
  EXPECT_FALSE(Physics::CheckSphere({2, 0, 0}, 0.1f));
}

// A kinematic body that stood still for a while keeps the bounds it had; once it grows, moves or
// grows and moves back, queries find it where it is now and not where it stood.
TEST_F(PhysicsTest, AKinematicBodyThatStoodStillIsQueriedWhereItIsNow) {
  engine::SceneObject& box = Box("Box", {0, 0, 0}, {1, 1, 1});
  Body(box, 1.0f, true);
  auto& collider = *box.GetComponent<engine::BoxCollider>();
  Steps(10);
  EXPECT_FALSE(Physics::CheckSphere({2, 0, 0}, 0.1f));
  collider.size = {5, 1, 1};
  Steps(1);
  EXPECT_TRUE(Physics::CheckSphere({2, 0, 0}, 0.1f));
  Steps(10);
  box.GetTransform().SetPosition({0, 0, 4});
  Steps(1);
  EXPECT_FALSE(Physics::CheckSphere({2, 0, 0}, 0.1f));
  EXPECT_TRUE(Physics::CheckSphere({2, 0, 4}, 0.1f));
  collider.size = {1, 1, 1};
  box.GetTransform().SetPosition({0, 0, 0});
  Steps(1);
  EXPECT_FALSE(Physics::CheckSphere({2, 0, 0}, 0.1f));
  EXPECT_FALSE(Physics::CheckSphere({2, 0, 4}, 0.1f));
  EXPECT_TRUE(Physics::CheckSphere({0.4f, 0, 0}, 0.1f));
}

TEST_F(PhysicsTest, RaycastReturnsTheNearestHitOnTheMask) {
  engine::SceneObject& near = Box("Near", {0, 0, 5}, {2, 2, 1}, false, kSolidLayer);
  engine::SceneObject& far = Box("Far", {0, 0, 10}, {2, 2, 1}, false, kTriggerLayer);
  const engine::Ray ray{{0, 0, 0}, {0, 0, 2}};
  auto hit = Physics::Raycast(ray);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(&hit->collider->Object(), &near);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  const engine::RaycastHit kept = *hit;
  Rt().Destroy(near);
  Steps(1);
  EXPECT_FALSE(kept.collider) << "a hit held past its collider reads as empty";

  hit = Physics::Raycast(ray, Physics::kMaxRayDistance, LayerBit(kTriggerLayer));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(&hit->collider->Object(), &far);
  EXPECT_FALSE(Physics::Raycast(ray, 4.0f).has_value());
}

TEST_F(PhysicsTest, QueriesNameTheColliderOfABodyWithSeveral) {
  engine::SceneObject& o = Rt().CreateObject("Dumbbell");
  auto& left = o.AddComponent<engine::SphereCollider>();
  left.centre = {-2, 0, 0};
  auto& right = o.AddComponent<engine::SphereCollider>();
  right.centre = {2, 0, 0};
  Body(o, 1.0f, true);
  Steps(1);
  auto hit = Physics::Raycast({{2, 5, 0}, {0, -1, 0}});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &right);
  auto found = Physics::OverlapSphere({-2, 0, 0}, 0.1f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], &left);
}

TEST_F(PhysicsTest, CollidersFollowTheirParentsPoseAndScale) {
  engine::SceneObject& parent = Rt().CreateObject("Carrier");
  engine::SceneObject& child = Box("Cargo", {0, 0, 0}, {1, 1, 1});
  child.GetTransform().SetParent(&parent.GetTransform(), true);
  Steps(1);
  parent.GetTransform().SetPosition({10, 0, 0});
  Steps(1);
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f));
  EXPECT_TRUE(Physics::CheckSphere({10, 0, 0}, 0.1f));
  parent.GetTransform().SetLocalScale({1, 1, 6});
  Steps(1);
  EXPECT_TRUE(Physics::CheckSphere({10, 0, 2.8f}, 0.1f));
}

TEST(ScreenPointToRay, CentreLooksAlongTheCameraAndEdgesSpread) {
  const engine::Mat4 view = glm::lookAt(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0));
  const engine::Mat4 projection = glm::perspective(glm::radians(60.0f), 0.5f, 0.1f, 100.0f);
  const engine::Vec2 screen{1080, 1920};
  const engine::Ray centre = Physics::ScreenPointToRay({540, 960}, screen, view, projection);
  EXPECT_NEAR(centre.direction.z, -1.0f, 1e-4f);
  EXPECT_NEAR(centre.origin.z, -0.1f, 1e-4f);
  const engine::Ray corner = Physics::ScreenPointToRay({1080, 0}, screen, view, projection);
  EXPECT_GT(corner.direction.x, 0.0f);
  EXPECT_LT(corner.direction.y, 0.0f);
}

}  // namespace
}  // namespace physics_test
