// Back while a scene change is on its way, on the real scenes: the fade's cover takes the taps,
// and back must not turn the change into another one. And no way out of a level leaves a
// continue behind for the next level played.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_controller.h"
#include "engine/ui/button.h"
#include "flow/saved_data.h"
#include "game/game_ads_manager.h"
#include "game/level_ui_handler.h"
#include "scenes/level_selection_scene.h"
#include "scenes/main_menu_scene.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

class BackDuringFadeTest : public LevelTest {
 protected:
  // Back goes down on the next frame and up on the one after.
  void PressBack() {
    const std::int64_t frame = NextFrame();
    Script().Push(frame, engine::ScriptEvent::KeyDown(engine::Key::Escape));
    Script().Push(frame + 1, engine::ScriptEvent::KeyUp(engine::Key::Escape));
    Step(2);
  }
  bool ArriveAt(const std::string& scene) {
    const bool arrived = StepUntil([&] { return Rt().ActiveSceneName() == scene; }, 400);
    Step(kFadeFrames);
    return arrived;
  }
  void FailRun() {
    HoldSteps(3);
    ASSERT_TRUE(StepUntil([&] { return LevelHandler::IsGameOver; }, 300));
    Step(2);
  }
  bool ContinueWorks() {
    auto* ads = Rt().FindFirstActive<GameAdsManager>();
    return ads && ads->rewardedVideoAdBtn->ActiveSelf() &&
           ads->rewardedVideoAdBtn->GetComponent<engine::Button>()->interactable;
  }
};

TEST_F(BackDuringFadeTest, BackAfterLevelsOnTheMainMenuNeitherQuitsNorStopsTheChange) {
  ASSERT_TRUE(Rt().LoadSceneNow(0));
  ASSERT_TRUE(ArriveAt(kMainMenuSceneName));
  ASSERT_TRUE(Tap("SceneChangerBtn"));
  PressBack();
  EXPECT_FALSE(Rt().QuitRequested());
  EXPECT_EQ(Count("back"), 0) << "nothing answered it";
  ASSERT_TRUE(ArriveAt(kLevelSelectionSceneName));
  // Once the new screen is there, back answers again.
  PressBack();
  EXPECT_EQ(Count("back"), 1);
  EXPECT_TRUE(ArriveAt(kMainMenuSceneName));
}

TEST_F(BackDuringFadeTest, BackAfterRetryStillRetries) {
  LoadLevel();
  StartRun();
  FailRun();
  const int loads = Count("scene_loaded");
  ASSERT_TRUE(Tap("RetryBtn"));
  PressBack();
  ASSERT_TRUE(StepUntil([&] { return Count("scene_loaded") > loads; }, kFadeFrames));
  EXPECT_EQ(Rt().ActiveSceneIndex(), kLevelIndex) << "the retry, not the menu";
  EXPECT_EQ(LevelHandler::retryCounts, 1);
  ASSERT_EQ(Count("fade_in"), 1);
}

TEST_F(BackDuringFadeTest, BackInTheFadeAfterARewardedVideoStillContinues) {
  LoadLevelWithVideoReady();
  ASSERT_TRUE(CrossToNextPillar());
  FailRun();
  const int reached = Level().gameScore;
  const int loads = Count("scene_loaded");
  ASSERT_TRUE(Tap("ShowRewardVideoAd"));
  ASSERT_TRUE(StepUntil([&] { return Count("continue") == 1; }, 400));
  PressBack();
  ASSERT_TRUE(StepUntil([&] { return Count("scene_loaded") > loads; }, kFadeFrames));
  EXPECT_EQ(Rt().ActiveSceneIndex(), kLevelIndex);
  Step();
  EXPECT_EQ(Level().gameScore, reached) << "the continued run";
}

// The continue's own retry replaced by an exit (nothing but code can do it now): the menu's next
// level starts afresh with a working Continue, and so does every way out after a continue.
TEST_F(BackDuringFadeTest, NoWayOutOfALevelLeavesTheContinueForTheNextOne) {
  LoadLevelWithVideoReady();
  ASSERT_TRUE(CrossToNextPillar());
  FailRun();
  ASSERT_TRUE(Tap("ShowRewardVideoAd"));
  ASSERT_TRUE(StepUntil([&] { return Count("continue") == 1; }, 400));
  LevelUIHandler::Instance->ExitLevelBtn();
  ASSERT_TRUE(ArriveAt(kMainMenuSceneName));
  EXPECT_FALSE(LevelHandler::respawn);

  ASSERT_TRUE(StepUntil([&] { return AdsController::Instance()->RewardVideoLoaded(); }, 700));
  TouchDown(0, {540, 300});  // "tap to play"
  Step();
  TouchUp(0, {540, 300});
  ASSERT_TRUE(ArriveAt("Meadow Morning"));
  StartRun();
  EXPECT_EQ(Level().gameScore, 0);
  EXPECT_TRUE(ContinueWorks());
}

}  // namespace
}  // namespace plankrun
