#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "promo/load_ads.h"
#include "scenes/main_menu_scene.h"
#include "scenes/services.h"
#include "scenes/toolkit_gallery_scene.h"
#include "tests/menus/menu_fixture.h"
#include "toolkit/scrolling_menu.h"

namespace plankrun {
namespace {

using engine::Vec2;

constexpr const char* kEffects[] = {"Move",          "MoveBy",        "MoveAlongXxis",
                                    "MoveAlongYxis", "ScaleTo",       "ScaleYTo",
                                    "Pulse",         "FlipImage",     "RippleScaleAnimate",
                                    "GetValue",      "PunchRotation", "SimpleValueChange",
                                    "SinScaleY",     "FadeAlpha",     "FadeAlphaInOut",
                                    "PopInPopOut",   "AxisPulse",     "XInOutStackAnimation"};

// Where an object is drawn, in screen pixels from the bottom-left: its canvas is fitted to the
// screen, so its world corners are what the player sees.
struct Box {
  Vec2 min, max;
};
Box Drawn(const engine::SceneObject& object) {
  const auto corners = object.GetTransformAs<engine::RectTransform>()->GetWorldCorners();
  Box box{Vec2(corners[0]), Vec2(corners[0])};
  for (const auto& c : corners) {
    box.min = glm::min(box.min, Vec2(c));
    box.max = glm::max(box.max, Vec2(c));
  }
  return box;
}
bool Overlap(const Box& a, const Box& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class ToolkitGalleryTest : public MenuTest {
 protected:
  ~ToolkitGalleryTest() override { engine::Screen::SetSize(1080, 1920); }

  void Open() {
    Load(kToolkitGalleryBuildIndex);
    RunFrames(2);
  }

  // The sample and the row of five lie wholly on the screen and clear of every control.
  void ExpectStageShownAndClear(const std::string& when) {
    SCOPED_TRACE(when);
    const engine::Canvas* gallery = engine::Canvas::Of(Named("GalleryTitle"));
    std::vector<Box> controls;
    for (const engine::Button* b : Rt().FindAllActive<engine::Button>())
      if (engine::Canvas::Of(b->Object()) == gallery) controls.push_back(Drawn(b->Object()));
    ASSERT_EQ(controls.size(), std::size(kEffects) + 2) << "the effects and the two arrows";
    const Vec2 screen(engine::Screen::Width(), engine::Screen::Height());
    std::vector<std::string> stage{"Sample"};
    for (int i = 0; i < 5; ++i) stage.push_back("RowCell" + std::to_string(i));
    for (const std::string& name : stage) {
      const Box box = Drawn(Named(name));
      EXPECT_TRUE(box.min.x >= 0 && box.min.y >= 0 && box.max.x <= screen.x &&
                  box.max.y <= screen.y)
          << name << " off the screen: (" << box.min.x << ", " << box.min.y << ") to (" << box.max.x
          << ", " << box.max.y << ")";
      EXPECT_TRUE(std::none_of(controls.begin(), controls.end(),
                               [&](const Box& c) { return Overlap(box, c); }))
          << name << " under a control at (" << box.min.x << ", " << box.min.y << ")";
    }
  }
};

// The smoke test that the toolkit runs in a real scene: every effect plays without an error line,
// one after another and cut short by the next, and the arrows page through the four worlds.
// Before and after each effect the sample and the row are where the player can see them.
TEST_F(ToolkitGalleryTest, EveryEffectPlaysInViewAndTheArrowsPage) {
  for (const Vec2 screen : {Vec2(1080, 1920), Vec2(540, 960)}) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Open();
    auto& menu = Find<ScrollingMenu>();
    ASSERT_EQ(menu.NumPages(), 4);
    ExpectStageShownAndClear("at the start");
    for (const char* effect : kEffects) {
      Press(effect);
      RunFrames(20);
      Press(effect);
      RunFrames(90);
      ExpectStageShownAndClear(std::string("after ") + effect);
    }
    for (int page = 1; page < 4; ++page) {
      Press("GotoNextPage");
      RunFrames(40);
      EXPECT_EQ(menu.CurrPageId(), page);
    }
    Press("GotoPreviousPage");
    RunFrames(40);
    EXPECT_EQ(menu.CurrPageId(), 2);
  }
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// A makers' scene: the promotion bubble, shown whenever its loader decides, stays undrawn here
// and comes back with the next scene.
TEST_F(ToolkitGalleryTest, KeepsPromotionOff) {
  EnsureServices(Rt());  // as the game does when it starts at this scene
  Open();
  LoadAds* promotion = LoadAds::Instance();
  ASSERT_NE(promotion, nullptr);
  promotion->AdStartAfterFewSecond();
  RunFrames(static_cast<int>(LoadAds::kBubbleDelaySeconds / kFrame) + 5);
  ASSERT_TRUE(promotion->MoreGame->ActiveInHierarchy()) << "the loader showed the bubble";
  const engine::Canvas* promo = engine::Canvas::Of(*promotion->MoreGame);
  EXPECT_FALSE(promo->Enabled());
  Load(kMainMenuBuildIndex);
  EXPECT_TRUE(promo->Enabled());
}

}  // namespace
}  // namespace plankrun
