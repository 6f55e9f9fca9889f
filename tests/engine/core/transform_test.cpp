#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

class TransformTest : public testing_support::HeadlessTest {};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, WorldValuesComposeParentPoseAndScale) {
  auto& parent = Rt().CreateObject("p");
  parent.GetTransform().SetLocalPosition({0, -5, 10});
  parent.GetTransform().SetLocalRotation(EulerDegrees(0, 90, 0));
  parent.GetTransform().SetLocalScale({2, 2, 2});
  auto& child = Rt().CreateObject("c", &parent.GetTransform());
  child.GetTransform().SetLocalPosition({0, 0, 1});
  // +z of the parent points along world +x after a 90 degree yaw; scale doubles the offset.
  ExpectNear(child.GetTransform().Position(), {2, -5, 10});
  ExpectNear(child.GetTransform().WorldScale(), {2, 2, 2});
  parent.GetTransform().SetLocalPosition({0, 0, 0});
  ExpectNear(child.GetTransform().Position(), {2, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
  auto& parent = Rt().CreateObject("p");
  parent.GetTransform().SetLocalPosition({5, 0, 0});
  parent.GetTransform().SetLocalScale({1, 1, 4});
  auto& a = Rt().CreateObject("a");
  a.GetTransform().SetLocalPosition({1, 2, 3});
  auto& b = Rt().CreateObject("b");
  b.GetTransform().SetLocalPosition({1, 2, 3});

  a.GetTransform().SetParent(&parent.GetTransform(), true);
  ExpectNear(a.GetTransform().Position(), {1, 2, 3});
  ExpectNear(a.GetTransform().WorldScale(), {1, 1, 1});
  b.GetTransform().SetParent(&parent.GetTransform(), false);
  ExpectNear(b.GetTransform().LocalPosition(), {1, 2, 3});
  ExpectNear(b.GetTransform().Position(), {6, 2, 12});

  // Detaching with keepWorldPosition keeps where it is, including the inherited scale.
  b.GetTransform().SetParent(nullptr, true);
  ExpectNear(b.GetTransform().Position(), {6, 2, 12});
  ExpectNear(b.GetTransform().LocalScale(), {1, 1, 4});
  EXPECT_EQ(parent.GetTransform().ChildCount(), 1);
  EXPECT_EQ(parent.GetTransform().Child(0), &a.GetTransform());
}

TEST_F(TransformTest, ChildOrderAndBadIndex) {
  auto& p = Rt().CreateObject("p");
  auto& c0 = Rt().CreateObject("c0", &p.GetTransform());
  auto& c1 = Rt().CreateObject("c1", &p.GetTransform());
  EXPECT_EQ(p.GetTransform().Child(0), &c0.GetTransform());
  EXPECT_EQ(p.GetTransform().Child(1), &c1.GetTransform());
  EXPECT_EQ(p.GetTransform().Child(2), nullptr);
  EXPECT_EQ(log.Errors().size(), 1u);
  c0.GetTransform().SetParent(nullptr);
  EXPECT_EQ(p.GetTransform().Child(0), &c1.GetTransform());
  // A cycle is refused.
  p.GetTransform().SetParent(&c1.GetTransform());
  EXPECT_EQ(p.GetTransform().Parent(), nullptr);
}

TEST_F(TransformTest, LayerOutsideRangeIsRefused) {
  auto& o = Rt().CreateObject("o");
  o.SetLayer(8);
  o.SetLayer(32);
  o.SetLayer(-1);
  EXPECT_EQ(o.Layer(), 8);
  EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace
