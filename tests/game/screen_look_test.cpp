// What a player sees, on the real scenes: the banner leaves "tap to play" clear in a landscape
// window, and the game-over panel shows its buttons without a hole and a used Continue as used.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_controller.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/game_ads_manager.h"
#include "scenes/main_menu_scene.h"
#include "scenes/services.h"
#include "sdk/ads_local/local_ad_network.h"
#include "sdk/ads_local/local_banner_view.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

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

TEST_F(ScreenLookTest, TheBannerLeavesTapToPlayClearInPortraitAndLandscape) {
  for (auto [w, h] : {std::pair{1080, 1920}, {540, 960}, {960, 540}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    engine::Screen::SetSize(w, h);
    EnsureServices(Rt());
    ASSERT_TRUE(Rt().LoadSceneNow(1));
    auto* network =
        dynamic_cast<sdk::ads::LocalAdNetwork*>(sdk::ads::AdsSdk::CurrentShared().get());
    ASSERT_TRUE(StepUntil([&] { return network->VisibleBanner() != nullptr; }, 200));
    Step(2);
    const sdk::ads::LocalBannerView& banner = *network->VisibleBanner();
    const float bannerTop = banner.PixelBottom() + banner.GetHeightInPixels();
    EXPECT_GT(Span("TapToPlay").first, bannerTop);
    EXPECT_LE(banner.GetHeightInPixels(), 0.15f * static_cast<float>(h)) << "a strip, not a wall";
    // The creative's lines stay inside the banner.
    const auto [titleBottom, titleTop] = Span("AdBannerLine");
    EXPECT_GE(titleBottom, banner.PixelBottom() - 0.5f);
    EXPECT_LE(Span("AdBannerTitle").second, bannerTop + 0.5f);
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
