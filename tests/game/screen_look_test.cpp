// What a player sees, on the real scenes: at every window shape the banner is a strip whose
// creative fits in it and leaves "tap to play" and the game-over buttons clear, and the parked
// bubble keeps off the menu's title and the level's score; the game-over panel shows its buttons
// without a hole and a used Continue as used.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_system.h"
#include "game/game_ads_manager.h"
#include "promo/load_ads.h"
#include "scenes/main_menu_scene.h"
#include "scenes/services.h"
#include "sdk/ads_local/local_ad_network.h"
#include "sdk/ads_local/local_banner_view.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

using engine::Vec2;
using sdk::ads::LocalAdNetwork;
using sdk::ads::LocalBannerView;

// A rectangle on the screen, in pixels; an empty one (a blank label) overlaps nothing.
struct Box {
  Vec2 min{0}, max{0};
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
  float Height() const { return max.y - min.y; }
  Vec2 Centre() const { return (min + max) * 0.5f; }
  // Half a pixel of slack: edges that meet are not cut.
  bool Holds(const Box& b) const {
    return !b.Empty() && b.min.x >= min.x - 0.5f && b.min.y >= min.y - 0.5f &&
           b.max.x <= max.x + 0.5f && b.max.y <= max.y + 0.5f;
  }
  bool Overlaps(const Box& b) const {
    return !Empty() && !b.Empty() && min.x < b.max.x && b.min.x < max.x && min.y < b.max.y &&
           b.min.y < max.y;
  }
};

class ScreenLookTest : public LevelTest {
 protected:
  ~ScreenLookTest() override { engine::Screen::SetSize(width_, height_); }
  // Screen pixels: the bottom and top of an object's rectangle.
  std::pair<float, float> Span(std::string_view name) {
    const auto corners =
        Rt().FindByName(name)->GetTransformAs<engine::RectTransform>()->GetWorldCorners();
    return {corners[0].y, corners[2].y};
  }
  float CentreY(std::string_view name) {
    const auto [bottom, top] = Span(name);
    return (bottom + top) * 0.5f;
  }
  // Screen pixels an object's rectangle covers.
  Box RectBox(std::string_view name) {
    const auto corners =
        Rt().FindByName(name)->GetTransformAs<engine::RectTransform>()->GetWorldCorners();
    return {Vec2(corners[0]), Vec2(corners[2])};
  }
  // Screen pixels a label's glyphs cover, as its canvas draws them; nothing for an empty label.
  Box Ink(std::string_view name) {
    auto* label = Rt().FindByName(name)->GetComponent<engine::TextLabel>();
    std::vector<engine::OverlayVertex> vertices;
    engine::UiMesh mesh(vertices, Rt().GetSubsystem<engine::UiSystem>()->Atlas());
    mesh.canvasScale = engine::Canvas::Of(label->Object())->ScaleFactor();
    label->PrepareDraw(mesh);
    mesh.ResetBounds();
    label->Emit(mesh);
    if (vertices.empty()) return {};
    return {mesh.BoundsMin(), mesh.BoundsMax()};
  }
  // The visible banner's place on the screen, once the stage has drawn it.
  Box ShownBanner() {
    auto* network = dynamic_cast<LocalAdNetwork*>(sdk::ads::AdsSdk::CurrentShared().get());
    EXPECT_TRUE(StepUntil([&] { return network->VisibleBanner() != nullptr; }, 200));
    Step(2);
    const LocalBannerView* view = network->VisibleBanner();
    if (!view) return {};
    const Vec2 min(view->PixelLeft(), view->PixelBottom());
    return {min, min + Vec2(view->GetWidthInPixels(), view->GetHeightInPixels())};
  }
  void EndRun() {
    Level().GameOver();
    Step(2);
  }
  engine::SceneObject& Continue() {
    return *Rt().FindFirstActive<GameAdsManager>()->rewardedVideoAdBtn;
  }

 private:
  const int width_ = engine::Screen::Width();
  const int height_ = engine::Screen::Height();
};

// Each shape: the phone reference, today's tall phones (20:9, 19.5:9), the default window and a
// landscape one.
TEST_F(ScreenLookTest, TheBannerAndTheParkedBubbleLeaveTheMenuLevelAndGameOverClearAtEveryShape) {
  for (auto [w, h] : {std::pair{1080, 1920},
                      {540, 960},
                      {390, 844},
                      {360, 800},
                      {412, 915},
                      {960, 540},
                      {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    engine::Screen::SetSize(w, h);
    const Box screen{{0, 0}, {w, h}};
    ASSERT_TRUE(Rt().LoadSceneNow(0));  // the boot parks the bubble, then opens the menu
    ASSERT_TRUE(StepUntil([&] { return Rt().ActiveSceneName() == kMainMenuSceneName; }, 200));
    LoadAds::Instance()->MoreGame->SetActive(true);  // the catalogue's last picture came in
    const Box banner = ShownBanner();
    const float density = static_cast<float>(std::min(w, h)) / LocalBannerView::kDensityWidth;
    EXPECT_LE(banner.Height(), 50 * density + 0.5f) << "a phone's strip, not a wall";
    for (const char* part : {"AdBannerTitle", "AdBannerLine", "AdBannerIconText"})
      EXPECT_TRUE(banner.Holds(Ink(part))) << part << " is cut by the banner's edge";
    EXPECT_TRUE(banner.Holds(RectBox("AdBannerIcon")));
    EXPECT_GT(RectBox("TapToPlay").min.y, banner.max.y);

    // Parked in the top-left corner, clear of the title and the counters.
    const Box bubble = RectBox("MoreGame");
    EXPECT_TRUE(screen.Holds(bubble));
    EXPECT_LT(bubble.Centre().x, w * 0.5f);
    EXPECT_GT(bubble.Centre().y, h * 0.5f);
    for (const char* text : {"Title", "Subtitle", "BestScoreTitle", "BestScore", "AppleCount"}) {
      EXPECT_FALSE(bubble.Overlaps(Ink(text))) << "the bubble covers " << text;
      EXPECT_FALSE(Ink("AdText").Overlaps(Ink(text))) << "its name covers " << text;
    }

    // The first run from the menu keeps the bubble parked: a three-digit score stays clear of it.
    LoadLevel();
    StartRun();
    Level().ScoreIncrement(888);
    Step(1);
    const Box parked = RectBox("MoreGame");
    for (const char* text : {"Score", "Apples"}) {
      EXPECT_FALSE(parked.Overlaps(Ink(text))) << "the bubble covers " << text;
      EXPECT_FALSE(Ink("AdText").Overlaps(Ink(text))) << "its name covers " << text;
    }
    EndRun();
    const Box overBanner = ShownBanner();
    for (const char* button : {"RetryBtn", "ExitLevelBtn"}) {
      EXPECT_GT(RectBox(button).min.y, overBanner.max.y) << button;
      EXPECT_TRUE(screen.Holds(RectBox(button))) << button;
    }
  }
}

TEST_F(ScreenLookTest, AHiddenContinueLeavesNoHoleBetweenRetryAndMenu) {
  LoadLevel();  // no video yet at the start: no Continue
  StartRun();
  EndRun();
  ASSERT_FALSE(Continue().ActiveSelf());
  const float step = CentreY("RetryBtn") - CentreY("ExitLevelBtn");

  LoadLevelWithVideoReady();
  EndRun();
  ASSERT_TRUE(Continue().ActiveSelf());
  EXPECT_FLOAT_EQ(CentreY("RetryBtn") - CentreY("ShowRewardVideoAd"), step);
  EXPECT_FLOAT_EQ(CentreY("ShowRewardVideoAd") - CentreY("ExitLevelBtn"), step);
}

TEST_F(ScreenLookTest, AUsedContinueSaysSoAndIsGreyedOut) {
  LoadLevelWithVideoReady();
  EndRun();
  const std::string offer = Continue().GetComponentInChildren<engine::TextLabel>()->Text();
  const engine::Vec4 working = Continue().GetComponent<engine::Image>()->DrawColor();
  LevelHandler::respawn = true;  // the reload of a continue
  ASSERT_TRUE(Rt().LoadSceneNow(kLevelIndex));
  StartRun();
  EndRun();
  ASSERT_TRUE(Continue().ActiveSelf()) << "the video is loaded, so the button shows";
  EXPECT_FALSE(Continue().GetComponent<engine::Button>()->interactable);
  EXPECT_EQ(Continue().GetComponentInChildren<engine::TextLabel>()->Text(),
            GameAdsManager::kUsedText);
  EXPECT_NE(offer, GameAdsManager::kUsedText);
  const engine::Vec4 used = Continue().GetComponent<engine::Image>()->DrawColor();
  EXPECT_LT(used.y, working.y * 0.5f) << "the green is gone";
  EXPECT_LT(used.w, working.w);
}

}  // namespace
}  // namespace plankrun
