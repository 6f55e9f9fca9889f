#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "scenes/toolkit_gallery_scene.h"
#include "tests/menus/menu_fixture.h"
#include "toolkit/scrolling_menu.h"

namespace plankrun {
namespace {

class ToolkitGalleryTest : public MenuTest {};

// The smoke test that the toolkit runs in a real scene: every effect plays without an error line,
// one after another and cut short by the next, and the arrows page through the four worlds.
TEST_F(ToolkitGalleryTest, EveryEffectPlaysAndTheArrowsPage) {
  Load(kToolkitGalleryBuildIndex);
  RunFrames(2);
  auto& menu = Find<ScrollingMenu>();
  ASSERT_EQ(menu.NumPages(), 4);
  for (const char* effect :
       {"Move", "MoveBy", "MoveAlongXxis", "MoveAlongYxis", "ScaleTo", "ScaleYTo", "Pulse",
        "FlipImage", "RippleScaleAnimate", "GetValue", "PunchRotation", "SimpleValueChange",
        "SinScaleY", "FadeAlpha", "FadeAlphaInOut", "PopInPopOut", "AxisPulse",
        "XInOutStackAnimation"}) {
    Press(effect);
    RunFrames(20);
    Press(effect);
    RunFrames(90);
  }
  for (int page = 1; page < 4; ++page) {
    Press("GotoNextPage");
    RunFrames(40);
    EXPECT_EQ(menu.CurrPageId(), page);
  }
  Press("GotoPreviousPage");
  RunFrames(40);
  EXPECT_EQ(menu.CurrPageId(), 2);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
}  // namespace plankrun
