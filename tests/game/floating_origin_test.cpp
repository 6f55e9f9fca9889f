// A run far along the track behaves as it does at its first pillar: the world is moved back to
// the origin at an arrival, and everything in it moves together.
#include "game/floating_origin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "game/level_handler.h"
#include "game/player_script.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

class FloatingOriginTest : public LevelTest, public ::testing::WithParamInterface<float> {
 protected:
  // Builds the whole level `far` units out along z before its first frame, as if the runner had
  // crossed that much track already.
  void LoadLevelFarOut(float far) {
    LoadLevel(3, {"PillarMedium"});
    for (engine::SceneObject* root : Rt().RootObjects()) {
      engine::Transform& t = root->GetTransform();
      if (dynamic_cast<engine::RectTransform*>(&t)) continue;
      t.SetPosition(t.Position() + engine::Vec3(0, 0, far));
    }
    Level().pillarAddDist += far;
  }
};

TEST_P(FloatingOriginTest, FarOutTheRunStillLandsScoresAndEnds) {
  const float far = GetParam();
  LoadLevelFarOut(far);
  StartRun();
  EXPECT_EQ(Count("origin_shift"), 1) << "the arrival at the first pillar moves the world back";
  if (Count("origin_shift") > 0) {
    const double dz = Events("origin_shift")[0]["dz"].get<double>();
    EXPECT_EQ(dz, std::round(dz)) << "whole units, so pillar positions stay exact";
    EXPECT_NEAR(dz, -far, LevelHandler::kMaxGap + 1.0);
  }
  EXPECT_LT(std::fabs(Runner().GetTransform().Position().z), 5.0f);
  EXPECT_LT(std::fabs(Level().pillarAddDist), 6.0f * LevelHandler::kMaxGap);

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(CrossToNextPillar()) << "crossing " << i;
  EXPECT_EQ(Count("plank_landed"), 3);
  EXPECT_EQ(Count("score"), 3);
  EXPECT_EQ(Count("origin_shift"), 1) << "near the origin nothing moves again";
  // The track still lies ahead of the runner, gap after gap.
  EXPECT_GT(PillarZ(1), Runner().GetTransform().Position().z + LevelHandler::kMinGap / 2.0f);

  HoldToReach(PillarZ(1) - PillarWidth(1) * 0.5f - 2.0f - HingeZ());  // short of the next pillar
  EXPECT_TRUE(StepUntil([&] { return Count("game_over") > 0; }, 300));
}

INSTANTIATE_TEST_SUITE_P(Distances, FloatingOriginTest,
                         ::testing::Values(2000.0f, 70000.0f, 1.0e6f));

TEST_F(LevelTest, ShiftMovesEveryRootBodiesAndTheTrackEnd) {
  LoadLevel(1, {"PillarMedium"});
  StartRun();
  HoldSteps(20);
  Step(10);  // the plank is swinging on its hinge
  const float plankZ = Level().activePlank->GetTransform().Position().z;
  const float runnerZ = Runner().GetTransform().Position().z;
  const float trackEnd = Level().pillarAddDist;
  const float pillarZ = PillarZ(1);
  FloatingOrigin::Shift(Rt(), Level(), -500.0f);
  EXPECT_FLOAT_EQ(Runner().GetTransform().Position().z, runnerZ - 500.0f);
  EXPECT_FLOAT_EQ(Level().activePlank->GetTransform().Position().z, plankZ - 500.0f);
  EXPECT_FLOAT_EQ(PillarZ(1), pillarZ - 500.0f);
  EXPECT_FLOAT_EQ(Level().pillarAddDist, trackEnd - 500.0f);
  ASSERT_EQ(Count("origin_shift"), 1);
  EXPECT_EQ(Events("origin_shift")[0]["dz"].get<double>(), -500.0);

  // The hinge moved with its plank: the plank keeps swinging about the same place.
  Step(5);
  EXPECT_NEAR(Level().activePlank->GetTransform().Position().z, plankZ - 500.0f, 0.5f);
}

}  // namespace
}  // namespace plankrun
