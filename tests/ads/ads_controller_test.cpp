// The ad controller against an SDK whose events come from other threads.
#include "ads/ads_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ads/ad_canvas_toggle.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/ads/scripted_ads_sdk.h"
#include "tests/support/headless.h"

namespace plankrun {
namespace {

using testing::ScriptedAdsSdk;

class AdsControllerTest : public testing_support::HeadlessTest {
 protected:
  AdsControllerTest() {
    engine::Screen::SetSize(1080, 1920);
    sdk_ = std::make_shared<ScriptedAdsSdk>(Rt());
    sdk::ads::AdsSdk::Install(sdk_);
    controller_ = &Rt().CreateObject("Services").AddComponent<AdsController>();
    RunFrames(1);
  }
  ~AdsControllerTest() override { sdk::ads::AdsSdk::Install(nullptr); }

  void Initialise() {
    sdk_->CompleteInit();
    RunFrames(1);
  }
  int Lines(std::string_view text) const {
    const auto lines = log.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }

  std::shared_ptr<ScriptedAdsSdk> sdk_;
  AdsController* controller_ = nullptr;
};

TEST_F(AdsControllerTest, StartsTheSdkAndRequestsTheThreeAdsOnlyOnceInitialised) {
  EXPECT_TRUE(sdk_->pauseOnBackground);
  EXPECT_EQ(sdk_->configuration.tagForChildDirectedTreatment,
            sdk::ads::TagForChildDirectedTreatment::Unspecified);
  EXPECT_TRUE(sdk_->banners.empty());
  sdk_->CompleteInit();
  EXPECT_EQ(Lines("==== Initialization complete"), 0)
      << "handled on the main loop, not the SDK's thread";
  RunFrames(1);
  EXPECT_EQ(Lines("==== Initialization complete"), 1);
  ASSERT_EQ(sdk_->banners.size(), 1u);
  EXPECT_TRUE(sdk_->bannerSize.IsSmartBanner());
  EXPECT_EQ(sdk_->bannerPosition, sdk::ads::AdPosition::Bottom);
  EXPECT_EQ(sdk_->Banner().loads, 1);
  EXPECT_EQ(sdk_->Interstitial().loads, 1);
  EXPECT_EQ(sdk_->Rewarded().loads, 1);
  EXPECT_EQ(Lines("==== CreateAdRequest"), 3);
}

TEST_F(AdsControllerTest, RewardRunsOnTheMainThreadOnceAndOnlyForTheLatestShow) {
  int a = 0, b = 0;
  std::thread::id ranOn;
  // Before initialisation there is nothing to show: silent, and the callback never runs.
  controller_->ShowRewardedAd([&] { ++a; });
  EXPECT_FALSE(controller_->RewardVideoLoaded());
  EXPECT_EQ(Lines("Rewarded ad is not ready yet."), 0);

  Initialise();
  // Still loading: refused, and a later load does not revive the dropped callback.
  controller_->ShowRewardedAd([&] { ++a; });
  EXPECT_EQ(Lines("Rewarded ad is not ready yet."), 1);
  sdk_->Rewarded().RaiseLoaded();
  RunFrames(1);
  EXPECT_TRUE(controller_->RewardVideoLoaded());
  sdk_->Rewarded().RaiseReward();
  RunFrames(1);
  EXPECT_EQ(a, 0);

  // Shown, closed without a reward, shown again with another callback: only that one runs.
  sdk_->Rewarded().loaded = true;
  controller_->ShowRewardedAd([&] { ++a; });
  sdk_->Rewarded().RaiseClosed();
  RunFrames(1);
  sdk_->Rewarded().loaded = true;
  controller_->ShowRewardedAd([&] {
    ++b;
    ranOn = std::this_thread::get_id();
  });
  EXPECT_EQ(Lines("==== ShowRewardedAd"), 2);
  sdk_->Rewarded().RaiseReward();
  EXPECT_EQ(b, 0) << "not on the SDK's thread";
  RunFrames(1);
  sdk_->Rewarded().RaiseReward();  // a second reward event finds no callback
  RunFrames(1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AdsControllerTest, PollsTheFullScreenAdsOnTheirSchedulesUntilTheyLoad) {
  Initialise();  // at 1/60 s: one load of each so far
  auto& interstitial = sdk_->Interstitial();
  auto& rewarded = sdk_->Rewarded();
  // Loads that keep failing: a new request every 4 s and every 10 s, one log line each.
  RunFrames(121, 0.1f);  // to 12.1 s
  EXPECT_EQ(interstitial.loads, 1 + 3);
  EXPECT_EQ(rewarded.loads, 1 + 1);
  EXPECT_EQ(Lines("==== CreateAdRequest"), 3 + 3 + 1);
  // Loaded: no more requests; shown and closed: loaded again at the next tick.
  interstitial.RaiseLoaded();
  RunFrames(40, 0.1f);  // to 16.1 s
  EXPECT_EQ(interstitial.loads, 4);
  controller_->ShowInterstitialAd();
  EXPECT_EQ(interstitial.shows, 1);
  RunFrames(40, 0.1f);  // to 20.1 s
  EXPECT_EQ(interstitial.loads, 5);
  EXPECT_EQ(sdk_->interstitials.size(), 1u) << "the same object is loaded again";
}

TEST_F(AdsControllerTest, ShowBannerWithoutABannerOnlyLogs) {
  controller_->ShowBanner();
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"==== ShowBanner"});
  controller_->ShowBanner(engine::Ref<engine::SceneObject>());
  controller_->ShowBanner(sdk::ads::AdPosition::Top);
  EXPECT_EQ(log.Lines().size(), 1u);
}

struct HolderCase {
  engine::Vec2 centre, size;
  const char* logged;
  int x, y;
};

TEST_F(AdsControllerTest, PlacesTheBannerOverTheHoldersCentre) {
  Initialise();
  auto& banner = sdk_->Banner();  // 1080 x 150 pixels on a 1920-pixel-high screen
  const HolderCase cases[] = {
      {{300, 90}, {400, 100}, "X, Y : 300 , 90", 72 - 130, 610 - 25},
      {{540, 100}, {400, 100}, "X, Y : 540 , 100", 0, 581},
  };
  for (const HolderCase& c : cases) {
    SCOPED_TRACE(c.logged);
    // A holder on a screen-space canvas with a scale of 1: world units are pixels.
    engine::SceneObject& canvas = Rt().CreateObject<engine::RectTransform>("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& holder =
        Rt().CreateObject<engine::RectTransform>("BannerHolder", &canvas.GetTransform());
    auto* rect = holder.GetTransformAs<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetSizeDelta(c.size);
    rect->SetAnchoredPosition(c.centre);
    log.Clear();
    const int shows = banner.shows;
    controller_->ShowBanner(engine::Ref<engine::SceneObject>(&holder));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.logged});
    EXPECT_EQ(banner.x, c.x);
    EXPECT_EQ(banner.y, c.y);
    EXPECT_EQ(banner.shows, shows + 1);
    Rt().DestroyImmediate(canvas);
  }
  // No holder: hidden, and nothing logged.
  log.Clear();
  controller_->ShowBanner(engine::Ref<engine::SceneObject>());
  EXPECT_EQ(banner.hides, 1);
  EXPECT_TRUE(log.Lines().empty());
  // A failing SDK call is logged and swallowed.
  banner.throwOnShow = true;
  controller_->ShowBanner(sdk::ads::AdPosition::Top);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"ShowBanner failed "});
}

TEST_F(AdsControllerTest, TheCanvasToggleDestroysTheBannerAndShowingItAgainRequestsANewOne) {
  engine::SceneObject& canvas = Rt().CreateObject<engine::RectTransform>("AdCanvas");
  auto& canvasComponent = canvas.AddComponent<engine::Canvas>();
  auto& toggle = canvas.AddComponent<AdCanvasToggle>();
  RunFrames(1);
  EXPECT_FALSE(canvasComponent.Enabled()) << "off on start";
  EXPECT_TRUE(sdk_->banners.empty());
  toggle.SetCanvasActive(true);  // before initialisation: the line, no banner
  EXPECT_TRUE(canvasComponent.Enabled());
  EXPECT_EQ(Lines("==== ShowBanner"), 1);

  Initialise();
  auto first = sdk_->banners.back();
  toggle.SetCanvasActive(false);
  EXPECT_FALSE(canvasComponent.Enabled());
  EXPECT_TRUE(first->destroyed);
  EXPECT_EQ(sdk_->banners.size(), 1u) << "destroying requests nothing";
  toggle.SetCanvasActive(true);
  EXPECT_EQ(sdk_->banners.size(), 2u) << "a destroyed banner is replaced by a new request";
  EXPECT_EQ(first->shows, 0);
  EXPECT_EQ(sdk_->Banner().loads, 1);
  toggle.SetCanvasActive(true);  // the new one is live: shown, not requested again
  EXPECT_EQ(sdk_->banners.size(), 2u);
  EXPECT_EQ(sdk_->Banner().shows, 1);
}

// A screen that hid the ad canvas before the SDK was ready (a game started at a level) keeps the
// first banner hidden; the next screen that shows the canvas shows it.
TEST_F(AdsControllerTest, ABannerRequestedWhileTheCanvasIsOffStaysHiddenUntilShown) {
  engine::SceneObject& canvas = Rt().CreateObject<engine::RectTransform>("AdCanvas");
  canvas.AddComponent<engine::Canvas>();
  auto& toggle = canvas.AddComponent<AdCanvasToggle>();
  RunFrames(1);  // the toggle's start switches the canvas off
  Initialise();
  auto& banner = sdk_->Banner();
  EXPECT_EQ(banner.loads, 1);
  EXPECT_EQ(banner.hides, 1) << "hidden as it is requested";
  EXPECT_EQ(banner.shows, 0);
  toggle.SetCanvasActive(true);
  EXPECT_EQ(banner.shows, 1);
  EXPECT_EQ(sdk_->banners.size(), 1u) << "the hidden banner is shown, not requested again";
}

}  // namespace
}  // namespace plankrun
