// A scaled canvas keeps the 1080 x 1920 reference layout whole on any window shape.
#include "engine/ui/canvas_scaler.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/headless.h"

namespace engine {
namespace {

struct ScaleCase {
  ScaleMode mode;
  float match;
  int width, height;
  float scale;
};

class CanvasScalerScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScalerScale, FollowsItsRule) {
  const ScaleCase c = GetParam();
  CanvasScaler scaler;
  scaler.mode = c.mode;
  scaler.matchWidthOrHeight = c.match;
  EXPECT_NEAR(scaler.ScaleFor(c.width, c.height), c.scale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CanvasScalerScale,
    testing::Values(ScaleCase{ScaleMode::Expand, 0, 1080, 1920, 1.0f},
                    ScaleCase{ScaleMode::Expand, 0, 1920, 1080, 0.5625f},  // height decides
                    ScaleCase{ScaleMode::Expand, 0, 540, 1920, 0.5f},      // width decides
                    ScaleCase{ScaleMode::Shrink, 0, 1920, 1080, 1.7778f},
                    ScaleCase{ScaleMode::MatchWidthOrHeight, 0, 2160, 1920, 2.0f},
                    ScaleCase{ScaleMode::MatchWidthOrHeight, 1, 2160, 1920, 1.0f},
                    // twice as wide, half as tall: the log-space middle keeps the scale
                    ScaleCase{ScaleMode::MatchWidthOrHeight, 0.5f, 2160, 960, 1.0f},
                    ScaleCase{ScaleMode::MatchWidthOrHeight, 3.0f, 2160, 960, 0.5f}));

class CanvasScalerFit : public testing_support::HeadlessTest {
 protected:
  ~CanvasScalerFit() override { Screen::SetSize(1080, 1920); }  // the headless screen
};

TEST_F(CanvasScalerFit, ALandscapeWindowStillHoldsTheWholeReference) {
  Rt().AddSubsystem(std::make_unique<UiSystem>());
  Screen::SetSize(1920, 1080);
  SceneObject& o = Rt().CreateObject<RectTransform>("Canvas");
  auto& canvas = o.AddComponent<Canvas>();
  o.AddComponent<CanvasScaler>();
  RunFrames(1);
  EXPECT_NEAR(canvas.ScaleFactor(), 0.5625f, 1e-4f);
  const Vec2 size = canvas.Rect()->Size();
  EXPECT_GE(size.x, Canvas::kReferenceWidth);
  EXPECT_NEAR(size.y, Canvas::kReferenceHeight, 0.5f);

  // Turning the phone refits at once.
  Screen::SetSize(1080, 1920);
  RunFrames(1);
  EXPECT_NEAR(canvas.ScaleFactor(), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
