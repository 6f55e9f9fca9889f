// The game's three analytics events, exactly as they are queued for the collector.
#include <gtest/gtest.h>

#include "analytics/analytics_manager.h"
#include "sdk/analytics_local/durable_analytics.h"
#include "tests/support/headless.h"

namespace plankrun {
namespace {

class AnalyticsEventsTest : public testing_support::HeadlessTest {
 protected:
  AnalyticsEventsTest() {
    sdk::DurableAnalytics::Options options;
    options.dataDir = TempDir();
    auto analytics = std::make_unique<sdk::DurableAnalytics>(options);
    sdk_ = analytics.get();
    sdk::InstallAnalytics(std::move(analytics));
  }
  ~AnalyticsEventsTest() override { sdk::InstallAnalytics(nullptr); }

  std::vector<std::string> QueuedBodies() {
    std::vector<std::string> out;
    auto queue = sdk::EventQueue::Open(TempDir() / sdk::EventQueue::kFileName);
    for (const auto& e : queue->Peek(100)) out.push_back(e.kind + " " + e.body.dump());
    return out;
  }

  sdk::DurableAnalytics* sdk_ = nullptr;
};

TEST_F(AnalyticsEventsTest, TheVocabularyIsExact) {
  auto& manager = Rt().CreateObject("Services").AddComponent<AnalyticsManager>();
  AnalyticsManager::ProgressionStart();  // before the manager's start: kept all the same
  RunFrames(1);
  EXPECT_TRUE(sdk_->Initialized());
  AnalyticsManager::ProgressionComplete(17);
  manager.PlayBtnClicked();
  manager.PlayBtnClicked();  // fixed fields, whatever the game state

  const std::string design =
      R"(design {"id":"PlayBtnClicked","value":1.0,"fields":{"score":99,"GameOver":true}})";
  EXPECT_EQ(QueuedBodies(),
            (std::vector<std::string>{
                R"(progression {"status":"start","id":"Level"})",
                R"(progression {"status":"complete","id":"Level","score":17})", design, design}));
}

}  // namespace
}  // namespace plankrun
