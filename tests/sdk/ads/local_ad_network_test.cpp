// The local ad network end to end, headless, in a real level: every format loads, shows, pauses
// the game behind it and reports its events from the network's own thread.
#include "sdk/ads_local/local_ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ads_controller.h"
#include "engine/input/input.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

class LocalAdNetworkTest : public LevelTest {
 protected:
  void Start(sdk::ads::AdFill fill) {
    sdk::ads::LocalAdSettings settings;
    settings.fill = fill;
    settings.closesItself = true;
    sdk::ads::AdsSdk::Install(std::make_shared<sdk::ads::LocalAdNetwork>(Rt(), settings));
    LoadLevel();
    StartRun();
  }
  ~LocalAdNetworkTest() override { sdk::ads::AdsSdk::Install(nullptr); }

  AdsController& Ads() { return *AdsController::Instance(); }
  std::vector<std::string> AdEvents(std::string_view format) {
    std::vector<std::string> out;
    for (const auto& e : Events("ad_event"))
      if (e["format"] == format) out.push_back(e["name"]);
    return out;
  }
  bool Blocked() { return Rt().GetSubsystem<engine::InputSystem>()->Blocked(); }
};

TEST_F(LocalAdNetworkTest, RewardedAdPausesTheGameAndEarnsItsRewardAtTheEnd) {
  Start(sdk::ads::AdFill::Fill);
  ASSERT_TRUE(StepUntil([&] { return Ads().RewardVideoLoaded(); }, 200));
  EXPECT_EQ(Count("ad_shown"), 0) << "the level hid the ad canvas: its banner stays hidden";
  int rewards = 0;
  Ads().ShowRewardedAd([&] { ++rewards; });
  Step();
  EXPECT_EQ(Rt().GetTime().scale, 0.0f);
  EXPECT_TRUE(Blocked());
  ASSERT_TRUE(StepUntil([&] { return rewards == 1; }, 600));
  Step(2);
  EXPECT_EQ(AdEvents("rewarded"),
            (std::vector<std::string>{"loaded", "opening", "user_earned_reward", "closed"}));
  EXPECT_EQ(Rt().GetTime().scale, 1.0f);
  EXPECT_FALSE(Blocked());

  // Closed one second into its countdown, the next video earns nothing.
  ASSERT_TRUE(StepUntil([&] { return Ads().RewardVideoLoaded(); }, 700));
  Ads().ShowRewardedAd([&] { ++rewards; });
  Script().Parse(std::to_string(NextFrame() + 50) + " tap AdClose\n");
  Step(60);
  EXPECT_FALSE(Blocked());
  const std::vector<std::string> events = AdEvents("rewarded");
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "opening");
  EXPECT_EQ(events.back(), "closed");
  Step(400);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "user_earned_reward"), 1);
}

TEST_F(LocalAdNetworkTest, TapAdCloseEndsTheInterstitialEarly) {
  Start(sdk::ads::AdFill::Fill);
  ASSERT_TRUE(StepUntil([&] { return Count("ad_event") >= 3; }, 200));
  Ads().ShowInterstitialAd();
  // The close control shows after 3 s (150 frames here); before that the tap finds nothing.
  Script().Parse(std::to_string(NextFrame() + 10) + " tap AdClose\n" +
                 std::to_string(NextFrame() + 170) + " tap AdClose\n");
  Step(20);
  EXPECT_TRUE(log.Contains("tap AdClose ignored: no active control of that name"));
  EXPECT_TRUE(Blocked());
  Step(155);
  EXPECT_EQ(AdEvents("interstitial"), (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Level().gameScore, 0) << "the press on the ad reached nothing behind it";
}

TEST_F(LocalAdNetworkTest, NoFillFailsEveryLoadAndShowsNothing) {
  Start(sdk::ads::AdFill::NoFill);
  Step(300);  // 6 s: the first loads and one scheduled interstitial reload
  EXPECT_EQ(AdEvents("interstitial"),
            (std::vector<std::string>{"failed_to_load", "failed_to_load"}));
  EXPECT_EQ(AdEvents("banner"), std::vector<std::string>{"failed_to_load"});
  EXPECT_EQ(Count("ad_shown"), 0);
  EXPECT_FALSE(Ads().RewardVideoLoaded());
}

}  // namespace
}  // namespace plankrun
