// A long run played by the bot through the real input path.
#include <gtest/gtest.h>

#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

class Autoplay : public LevelTest {
 protected:
  Autoplay() : LevelTest(true) {}
};

TEST_F(Autoplay, FullSkillNeverFailsOverTwoHundredPillars) {
  constexpr int kPillars = 200;
  LoadLevel(20240611);
  // About five seconds a pillar; the bound only stops a stuck run.
  const bool crossed = StepUntil(
      [&] { return Count("arrived") > kPillars || Count("game_over") > 0; }, kPillars * 600);
  ASSERT_TRUE(crossed) << "stuck after " << Count("arrived") << " arrivals";
  EXPECT_EQ(Count("game_over"), 0) << "failed after " << Count("arrived") - 1 << " pillars";
  EXPECT_FALSE(Bot()->Finished());
  // One point per crossing, and one more for each bonus marker the plank reached.
  EXPECT_GE(Level().gameScore, Count("arrived") - 1);
  EXPECT_EQ(Level().gameScore, Count("score"));
  EXPECT_EQ(Count("plank_released"), Count("arrived") - 1);
  EXPECT_EQ(Count("plank_landed"), Count("arrived") - 1);
}

TEST_F(Autoplay, EndOfARunIsReportedWithItsResult) {
  LoadLevel(5);
  ASSERT_TRUE(StepUntil([&] { return Count("arrived") == 3; }, 2000));
  LevelHandler::numberOfApple = 4;
  Level().GameOver();
  Step(2);
  ASSERT_EQ(Count("run_end"), 1);
  const auto end = Events("run_end")[0];
  EXPECT_EQ(end["score"], Level().gameScore);
  EXPECT_EQ(end["apples"], 4);
  EXPECT_EQ(end["pillars"], Count("arrived") - 1) << "pillars crossed after the start";
  ASSERT_EQ(Bot()->Results().size(), 1u);
  EXPECT_TRUE(Bot()->Finished());
  Step(120);
  EXPECT_EQ(Count("run_end"), 1) << "one run asked for, one played";
  EXPECT_EQ(LevelHandler::retryCounts, 0);
}

}  // namespace
}  // namespace plankrun
