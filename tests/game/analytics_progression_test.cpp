// The run's progression events, sent by the real level scene into the real SDK stand-in.
#include <gtest/gtest.h>

#include "ads/analytics_manager.h"
#include "game/level_handler.h"
#include "sdk/analytics/durable_analytics.h"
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

TEST_F(LevelAnalyticsTest, EachLevelLoadSendsOneProgressionStartRetriesIncluded) {
  LoadLevel();
  StartRun();
  EXPECT_TRUE(sdk_->Initialized()) << "the level's services start the SDK";
  for (int retry = 0; retry < 2; ++retry) {
    LevelHandler::Retry(Rt());
    Step();  // the reload happens at the end of this frame
    StartRun();
  }
  Step(30);

  const auto traced = Events("analytics");
  ASSERT_EQ(traced.size(), 3u);
  for (const auto& e : traced) {
    EXPECT_EQ(e["kind"], "progression");
    EXPECT_EQ(e["status"], "start");
    EXPECT_EQ(e["id"], "Level");
    EXPECT_FALSE(e.contains("score"));
  }
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 3u);
  for (const auto& e : queued) {
    EXPECT_EQ(e.session, sdk_->Session());
    EXPECT_EQ(e.body.dump(), R"({"status":"start","id":"Level"})");
  }
}

}  // namespace
}  // namespace plankrun
