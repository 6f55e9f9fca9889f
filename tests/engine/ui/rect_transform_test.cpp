#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

class RectTransformTest : public ui_test::UiFixture {};

void ExpectCorners(const RectTransform& rt, Vec2 bl, Vec2 tr) {
  const auto c = rt.GetWorldCorners();
  const Vec2 expected[4] = {bl, {bl.x, tr.y}, tr, {tr.x, bl.y}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[static_cast<std::size_t>(i)].x, expected[i].x, 1e-3f) << "corner " << i;
    EXPECT_NEAR(c[static_cast<std::size_t>(i)].y, expected[i].y, 1e-3f) << "corner " << i;
  }
}

TEST_F(RectTransformTest, HolderCornersGiveItsCentreInScreenPixels) {
  SceneObject& canvas = MakeCanvas("canvas");
  SceneObject& holder = MakeRect("holder", canvas, {100, 40}, {400, 100});
  const auto corners = RectOf(holder).GetWorldCorners();
  ExpectCorners(RectOf(holder), {100, 40}, {500, 140});
  // The banner placement: sum the corners, divide by four, truncate.
  float sx = 0, sy = 0;
  for (const Vec3& c : corners) sx += c.x, sy += c.y;
  EXPECT_EQ(static_cast<int>(sx / 4.0f), 300);
  EXPECT_EQ(static_cast<int>(sy / 4.0f), 90);
  EXPECT_FLOAT_EQ(RectOf(holder).Rect().width, 400);
  EXPECT_FLOAT_EQ(RectOf(holder).Rect().height, 100);
}

TEST_F(RectTransformTest, AnchorsAndPivotPlaceTheRectangle) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vec2 bottomLeft, topRight;
  };
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {440, 910},
       {640, 1010}},
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {100, 50},
       {970, 1850},
       {1070, 1900}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -200},
       {50, 100},
       {1030, 1820}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 150}, {0, 30}, {1080, 180}},
  };
  SceneObject& canvas = MakeCanvas("canvas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& obj = Rt().CreateObject<RectTransform>(c.name, &canvas.GetTransform());
    RectTransform& rt = RectOf(obj);
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetAnchoredPosition(c.position);
    ExpectCorners(rt, c.bottomLeft, c.topRight);
    EXPECT_NEAR(rt.AnchoredPosition().x, c.position.x, 1e-3f);
    EXPECT_NEAR(rt.AnchoredPosition().y, c.position.y, 1e-3f);
  }
}

TEST_F(RectTransformTest, CanvasFollowsTheScreenAndKeepsAnchoredLayout) {
  SceneObject& canvas = MakeCanvas("canvas");
  SceneObject& holder = MakeRect("holder", canvas, {100, 40}, {400, 100});
  SceneObject& bar = Rt().CreateObject<RectTransform>("bar", &canvas.GetTransform());
  RectOf(bar).SetAnchors({0, 1}, {1, 1});
  RectOf(bar).SetPivot({0.5f, 1});
  RectOf(bar).SetSizeDelta({0, 200});

  // Half the reference width: everything scales by one half, and the canvas is as tall as the
  // screen allows (1200 reference pixels on this squat screen).
  Screen::SetSize(540, 600);
  RunFrames(1);
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), 0.5f);
  ExpectCorners(RectOf(holder), {50, 20}, {250, 70});
  ExpectCorners(RectOf(bar), {0, 500}, {540, 600});
  EXPECT_FLOAT_EQ(RectOf(canvas).Rect().height, 1200);

  canvas.GetComponent<Canvas>()->match = CanvasMatch::Height;
  RunFrames(1);
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), 600.0f / 1920.0f);
}

TEST_F(RectTransformTest, ObjectMovedByWorldPositionReadsBackConsistently) {
  Screen::SetSize(540, 960);
  SceneObject& canvas = MakeCanvas("canvas");
  SceneObject& bubble = Rt().CreateObject<RectTransform>("bubble", &canvas.GetTransform());
  RectOf(bubble).SetSizeDelta({200, 200});  // centred anchors and pivot
  SceneObject& icon = Rt().CreateObject<RectTransform>("icon", &bubble.GetTransform());
  RectOf(icon).SetSizeDelta({100, 100});
  RectOf(icon).SetAnchoredPosition({40, 0});

  // One screen pixel per step, in world space, as the floating bubble moves.
  bubble.GetTransform().SetPosition({300, 500, 0});
  bubble.GetTransform().Translate({1, 1, 0}, Space::World);
  ExpectCorners(RectOf(bubble), {251, 451}, {351, 551});
  // The child keeps its anchored offset, scaled by the canvas (40 reference px = 20 screen px).
  ExpectCorners(RectOf(icon), {296, 476}, {346, 526});
  // Screen (301, 501) is 31 and 21 pixels off the screen centre: 62 and 42 reference pixels.
  EXPECT_NEAR(RectOf(bubble).AnchoredPosition().x, 62, 1e-3f);
  EXPECT_NEAR(RectOf(bubble).AnchoredPosition().y, 42, 1e-3f);
  EXPECT_TRUE(RectOf(icon).ContainsWorldPoint({300, 500}));
  EXPECT_FALSE(RectOf(icon).ContainsWorldPoint({290, 500}));
}

}  // namespace
