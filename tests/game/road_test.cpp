// The road of one run as a player takes it, on the real scenes with the local ad network: the
// boot, the menus, a bought level, game over, retry, the rewarded continue and the way back.
// Controls are pressed with the input script's `tap NAME`, as the README's scripts do.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/ads_controller.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"
#include "flow/saved_data.h"
#include "game/game_ads_manager.h"
#include "game/level_ui_handler.h"
#include "scenes/level_selection_scene.h"
#include "scenes/main_menu_scene.h"
#include "sdk/ads_local/local_ad_network.h"
#include "sdk/analytics_local/durable_analytics.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

class RoadTest : public LevelTest {
 protected:
  // The analytics SDK the app installs, so its events show in the trace.
  RoadTest() {
    sdk::DurableAnalytics::Options options;
    options.dataDir = TempDir();
    sdk::InstallAnalytics(std::make_unique<sdk::DurableAnalytics>(options));
  }
  ~RoadTest() override { sdk::InstallAnalytics(nullptr); }

  // Presses the control through the script's `tap`; true when its button took the press.
  bool TapControl(const std::string& name) {
    const int before = ButtonPresses(name);
    Script().Parse(std::to_string(NextFrame()) + " tap " + name + "\n");
    Step(2);
    return ButtonPresses(name) > before;
  }
  int ButtonPresses(const std::string& name) {
    int n = 0;
    for (const auto& e : Events("button")) n += e["name"] == name ? 1 : 0;
    return n;
  }
  // Runs until `scene` is the active scene and the fade has uncovered it.
  bool ArriveAt(const std::string& scene, int maxFrames = 400) {
    const bool arrived = StepUntil([&] { return Rt().ActiveSceneName() == scene; }, maxFrames);
    Step(kFadeFrames);
    return arrived;
  }
  // Runs until the scene loads after `loads` loads so far and the fade has uncovered it.
  bool NextLoad(int loads, int maxFrames = kFadeFrames) {
    const bool loaded = StepUntil([&] { return Count("scene_loaded") > loads; }, maxFrames);
    Step(kFadeFrames);
    return loaded;
  }
  bool AdCanvasOn() {
    engine::SceneObject* canvas = Rt().FindByName("AdCanvas");
    return canvas && canvas->GetComponent<engine::Canvas>()->Enabled();
  }
  bool BannerVisible() {
    auto* network =
        dynamic_cast<sdk::ads::LocalAdNetwork*>(sdk::ads::AdsSdk::CurrentShared().get());
    return network && network->VisibleBanner() != nullptr;
  }
  AdsController& Ads() { return *AdsController::Instance(); }
  engine::SceneObject& ContinueButton() {
    return *Rt().FindFirstActive<GameAdsManager>()->rewardedVideoAdBtn;
  }
  bool ContinueInteractable() {
    return ContinueButton().GetComponent<engine::Button>()->interactable;
  }
  std::string ScoreShown() {
    return std::string(Rt().FindByName("Score")->GetComponent<engine::RichTextLabel>()->Text());
  }
  int Shown(std::string_view format) {
    int n = 0;
    for (const auto& e : Events("ad_shown")) n += e["format"] == format ? 1 : 0;
    return n;
  }
  // Loads the level again once the rewarded video is in, as a player who reached the level
  // after the boot would find it.
  void LoadLevelWithVideoReady() {
    LoadLevel();
    ASSERT_TRUE(StepUntil([&] { return Ads().RewardVideoLoaded(); }, 200));
    ASSERT_TRUE(Rt().LoadSceneNow(kLevelIndex));
    StartRun();
  }
  // A plank far too short: the run ends on the pillar the runner stands on.
  void FailRun() {
    HoldSteps(3);
    ASSERT_TRUE(StepUntil([&] { return LevelHandler::IsGameOver; }, 300));
    Step(2);
  }
  int Analytics(std::string_view id, std::string_view status = {}) {
    int n = 0;
    for (const auto& e : Events("analytics"))
      n += e["id"] == id && (status.empty() || e.value("status", "") == status) ? 1 : 0;
    return n;
  }
};

TEST_F(RoadTest, BootMenusABoughtLevelRetryContinueAndExit) {
  SaveInt(keys::kNumberOfApples, 60);
  ASSERT_TRUE(Rt().LoadSceneNow(0));
  ASSERT_TRUE(ArriveAt(kMainMenuSceneName));
  EXPECT_TRUE(AdCanvasOn());
  ASSERT_TRUE(StepUntil([&] { return BannerVisible(); }, 100)) << "the menu shows the banner";

  ASSERT_TRUE(TapControl("SceneChangerBtn"));
  EXPECT_FALSE(AdCanvasOn());
  EXPECT_FALSE(BannerVisible());
  ASSERT_TRUE(ArriveAt(kLevelSelectionSceneName));
  ASSERT_TRUE(TapControl("LevelChangerBtnRight"));
  EXPECT_FALSE(TapControl("PlayBtn")) << "Amber Dusk is not bought yet";
  ASSERT_TRUE(TapControl("BuyBtn"));
  EXPECT_EQ(LoadInt(keys::kNumberOfApples), 10);
  EXPECT_EQ(LoadString(keys::kPlayerLevelData), "1");
  ASSERT_TRUE(TapControl("PlayBtn"));
  EXPECT_EQ(Analytics("PlayBtnClicked"), 1);
  EXPECT_EQ(LoadInt(keys::kSelectedLevelIndex), 2);
  ASSERT_TRUE(ArriveAt("Amber Dusk"));

  // Play: no banner, the continue offered because the video was ready at the start.
  StartRun();
  EXPECT_FALSE(AdCanvasOn());
  EXPECT_FALSE(BannerVisible());
  EXPECT_TRUE(ContinueButton().ActiveSelf());
  ASSERT_TRUE(CrossToNextPillar());
  FailRun();
  EXPECT_TRUE(AdCanvasOn());
  ASSERT_TRUE(StepUntil([&] { return BannerVisible(); }, 100)) << "game over shows the banner";
  EXPECT_EQ(Analytics("Level", "complete"), 1);

  ASSERT_TRUE(TapControl("RetryBtn"));
  EXPECT_FALSE(AdCanvasOn());
  ASSERT_TRUE(NextLoad(4)) << "after the boot, the menu, level selection and the level";
  EXPECT_EQ(Rt().ActiveSceneName(), "Amber Dusk");
  EXPECT_EQ(LevelHandler::retryCounts, 1);
  StartRun();
  EXPECT_EQ(Level().gameScore, 0);
  ASSERT_TRUE(CrossToNextPillar());
  ASSERT_TRUE(CrossToNextPillar());
  FailRun();
  // Two crossings: a point each, and one more for each plank that reached a centre marker.
  const int reached = Level().gameScore;
  ASSERT_GE(reached, 2);

  // The continue: the video plays over the paused game, ends by itself and earns the reward.
  ASSERT_TRUE(TapControl("ShowRewardVideoAd"));
  EXPECT_FALSE(ContinueButton().ActiveSelf());
  EXPECT_EQ(Shown("rewarded"), 1);
  ASSERT_TRUE(StepUntil([&] { return Count("continue") == 1; }, 400));
  EXPECT_EQ(Events("continue")[0]["score"], reached);
  ASSERT_TRUE(StepUntil([&] { return Count("scene_loaded") > 5; }, kFadeFrames));
  // The shown video reloads on the controller's next poll: the button shows only if it is back.
  const bool videoBack = Ads().RewardVideoLoaded();
  Step(kFadeFrames);
  EXPECT_EQ(Rt().ActiveSceneName(), "Amber Dusk");
  EXPECT_EQ(Level().gameScore, reached);
  EXPECT_EQ(ScoreShown(), std::to_string(reached));
  EXPECT_EQ(ContinueButton().ActiveSelf(), videoBack);
  EXPECT_FALSE(ContinueInteractable());
  EXPECT_FALSE(AdCanvasOn());
  EXPECT_FALSE(BannerVisible());

  StartRun();
  FailRun();
  EXPECT_EQ(Level().gameScore, reached);
  EXPECT_FALSE(TapControl("ShowRewardVideoAd")) << "one continue per run";
  EXPECT_EQ(Shown("rewarded"), 1);
  ASSERT_TRUE(TapControl("ExitLevelBtn"));
  EXPECT_TRUE(AdCanvasOn()) << "the ad canvas shows during the fade out of the level";
  ASSERT_TRUE(ArriveAt(kMainMenuSceneName));
  EXPECT_TRUE(AdCanvasOn());
  EXPECT_EQ(Analytics("Level", "start"), 3);
  EXPECT_EQ(Analytics("Level", "complete"), 3);
  EXPECT_EQ(Count("continue"), 1);
}

TEST_F(RoadTest, AContinueFromTwelveStartsAtTwelveAndCannotBeContinuedAgain) {
  LoadLevelWithVideoReady();
  ASSERT_TRUE(ContinueButton().ActiveSelf());
  Level().gameScore = 12;
  Level().GameOver();
  Step(2);
  const int loads = Count("scene_loaded");
  ASSERT_TRUE(TapControl("ShowRewardVideoAd"));
  // A network may report one video's reward twice: the second, before the reload, is ignored.
  const std::function<void()> reward = Ads().OnUserEarnedRewardEvent;
  ASSERT_TRUE(reward);
  ASSERT_TRUE(StepUntil([&] { return Count("continue") == 1; }, 400));
  Level().gameScore = 13;
  reward();
  ASSERT_TRUE(StepUntil([&] { return Count("scene_loaded") > loads; }, 400));
  EXPECT_EQ(LoadInt(keys::kRespawnScore), 12);
  EXPECT_EQ(LevelHandler::retryCounts, 1);
  const bool videoBack = Ads().RewardVideoLoaded();  // what the button's start will see

  // Before anything is scored: 12, the instructions gone, the button dead whether shown or not.
  Step();
  EXPECT_EQ(Level().gameScore, 12);
  EXPECT_EQ(ScoreShown(), "12");
  EXPECT_EQ(Rt().FindWithTag("Instruction"), nullptr);
  EXPECT_EQ(ContinueButton().ActiveSelf(), videoBack);
  EXPECT_FALSE(ContinueInteractable());
  EXPECT_FALSE(LevelHandler::respawn);

  StartRun();
  FailRun();
  EXPECT_FALSE(TapControl("ShowRewardVideoAd"));
  ContinueButton().GetComponent<engine::Button>()->OnPointerClick();  // even shown, it is dead
  Step(400);
  EXPECT_EQ(Count("continue"), 1);
  EXPECT_EQ(Shown("rewarded"), 1);

  // The next ordinary retry starts from 0 with a working continue, once the video is back.
  ASSERT_TRUE(StepUntil([&] { return Ads().RewardVideoLoaded(); }, 700));
  ASSERT_TRUE(TapControl("RetryBtn"));
  ASSERT_TRUE(NextLoad(loads + 1));
  StartRun();
  EXPECT_EQ(Level().gameScore, 0);
  EXPECT_TRUE(ContinueButton().ActiveSelf());
  EXPECT_TRUE(ContinueInteractable());
}

TEST_F(RoadTest, TheFifthRetrysGameOverShowsTheInterstitialAndThePanelStillAnswers) {
  LoadLevel();
  StartRun();
  for (int retry = 0; retry <= 5; ++retry) {
    SCOPED_TRACE(retry);
    FailRun();
    EXPECT_EQ(Shown("interstitial"), retry == 5 ? 1 : 0);
    if (retry == 5) break;
    const int loads = Count("scene_loaded");
    ASSERT_TRUE(TapControl("RetryBtn"));
    ASSERT_TRUE(NextLoad(loads));
    StartRun();
  }
  EXPECT_TRUE(log.Contains("==== ShowInterstitialAd"));
  // It covers the game and takes the presses until it closes itself.
  EXPECT_FALSE(TapControl("RetryBtn"));
  ASSERT_TRUE(StepUntil([&] { return !Rt().GetSubsystem<engine::InputSystem>()->Blocked(); }, 400));
  EXPECT_TRUE(TapControl("RetryBtn"));
  EXPECT_EQ(LevelHandler::retryCounts, 6);
}

}  // namespace
}  // namespace plankrun
