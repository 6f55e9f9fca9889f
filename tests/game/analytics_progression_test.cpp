// The run's progression events, sent by the real level scene into the real SDK stand-in.
#include <gtest/gtest.h>

#include "analytics/analytics_manager.h"
#include "game/level_handler.h"
#include "sdk/analytics_local/durable_analytics.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

class LevelAnalyticsTest : public LevelTest {
 protected:
  LevelAnalyticsTest() {
    sdk::DurableAnalytics::Options options;
    options.dataDir = TempDir();
    auto analytics = std::make_unique<sdk::DurableAnalytics>(options);
    sdk_ = analytics.get();
    sdk::InstallAnalytics(std::move(analytics));
  }
  ~LevelAnalyticsTest() override { sdk::InstallAnalytics(nullptr); }

  std::vector<sdk::AnalyticsEvent> Queued() {
    return sdk::EventQueue::Open(TempDir() / sdk::EventQueue::kFileName)->Peek(100);
  }

  sdk::DurableAnalytics* sdk_ = nullptr;
};

TEST_F(LevelAnalyticsTest, EachLevelLoadSendsOneStartAndEachGameOverOneComplete) {
  LoadLevel();
  StartRun();
  EXPECT_TRUE(sdk_->Initialized()) << "the level's services start the SDK";
  for (int retry = 0; retry < 2; ++retry) {
    const int loads = Count("scene_loaded");
    Level().GameOver();
    Step(2);
    ASSERT_TRUE(Tap("RetryBtn"));
    ASSERT_TRUE(StepUntil([&] { return Count("scene_loaded") == loads + 1; }, kFadeFrames))
        << "retry " << retry;
    Step(kFadeFrames);  // the reveal uncovers the new level
    StartRun();
  }
  Step(30);

  // A start for every load, and a complete (with the run's score) for every game over between.
  const auto traced = Events("analytics");
  ASSERT_EQ(traced.size(), 5u);
  for (std::size_t i = 0; i < traced.size(); ++i) {
    const auto& e = traced[i];
    EXPECT_EQ(e["kind"], "progression");
    EXPECT_EQ(e["id"], "Level");
    EXPECT_EQ(e["status"], i % 2 == 0 ? "start" : "complete") << i;
    EXPECT_EQ(e.contains("score"), i % 2 == 1) << i;
  }
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 5u);
  for (std::size_t i = 0; i < queued.size(); i += 2) {
    EXPECT_EQ(queued[i].session, sdk_->Session());
    EXPECT_EQ(queued[i].body.dump(), R"({"status":"start","id":"Level"})");
  }
}

}  // namespace
}  // namespace plankrun
