// Game over asks for the interstitial on every fifth retry, in a real level.
#include <gtest/gtest.h>

#include "ads/ads_controller.h"
#include "tests/ads/scripted_ads_sdk.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

class InterstitialRule : public LevelTest, public ::testing::WithParamInterface<int> {
 protected:
  InterstitialRule() : sdk_(std::make_shared<testing::ScriptedAdsSdk>(Rt())) {
    sdk::ads::AdsSdk::Install(sdk_);
  }
  ~InterstitialRule() override { sdk::ads::AdsSdk::Install(nullptr); }
  std::shared_ptr<testing::ScriptedAdsSdk> sdk_;
};

TEST_P(InterstitialRule, GameOverShowsItOnPositiveMultiplesOfFive) {
  const int retries = GetParam();
  const bool asks = retries > 0 && retries % 5 == 0;
  LoadLevel();
  StartRun();
  sdk_->CompleteInit();
  Step();
  sdk_->Interstitial().RaiseLoaded();
  Step();
  LevelHandler::retryCounts = retries;
  Level().GameOver();
  EXPECT_EQ(sdk_->Interstitial().shows, asks ? 1 : 0);
  EXPECT_EQ(log.Contains("==== ShowInterstitialAd"), asks);
}

INSTANTIATE_TEST_SUITE_P(Retries, InterstitialRule, ::testing::Values(0, 4, 5, 10));

}  // namespace
}  // namespace plankrun
