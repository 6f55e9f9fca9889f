// The start of a level: the track built ahead, a continued run, and planks that do not advance
// the track.
#include <gtest/gtest.h>

#include "engine/physics/hinge_joint.h"
#include "engine/ui/text_label.h"
#include "flow/saved_data.h"
#include "game/pillars_handler.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

class StartSequence : public LevelTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(StartSequence, BuildsFivePillarsAheadAtGapsOfTenToNineteen) {
  LoadLevel(GetParam());
  // A scene may build a plank with spawnObs off; every copy on the track has it on.
  for (engine::Prefab& prefab : Level().pillarTemplates)
    prefab.build = [build = prefab.build](engine::Runtime& rt) -> engine::SceneObject& {
      engine::SceneObject& root = build(rt);
      root.GetTransform().Child(0)->Child(0)->Object().GetComponent<PlankScript>()->spawnObs =
          false;
      return root;
    };
  const float sceneStart = Level().pillarAddDist;
  ASSERT_EQ(Level().pillars.size(), 1u);
  RunFrames(1, 0.0f);  // the level controller's start, before the runner's first arrival

  ASSERT_EQ(Level().pillars.size(), 6u);
  EXPECT_EQ(Level().gameScore, 0);
  const float built = Level().pillarAddDist - sceneStart;
  EXPECT_GE(built, 50.0f);
  EXPECT_LE(built, 95.0f);
  EXPECT_FLOAT_EQ(PillarZ(5), Level().pillarAddDist);
  float previous = sceneStart;
  for (int i = 1; i < 6; ++i) {
    const engine::Vec3 at = TrackPillar(i).GetTransform().Position();
    const float gap = at.z - previous;
    EXPECT_GE(gap, 10.0f) << "pillar " << i;
    EXPECT_LE(gap, 19.0f) << "pillar " << i;
    EXPECT_EQ(gap, static_cast<float>(static_cast<int>(gap))) << "gaps are whole units";
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    EXPECT_FLOAT_EQ(at.y, LevelHandler::kPillarHeight);
    previous = at.z;
    engine::Transform& pillar = TrackPillar(i).GetTransform();
    EXPECT_EQ(pillar.Parent(), &Level().GetTransform())
        << "pillar " << i << " under the controller";
    EXPECT_EQ(TrackPillar(i).GetComponent<PillarsHandler>()->pillarId, i);
    EXPECT_TRUE(pillar.Child(0)->Child(0)->Object().GetComponent<PlankScript>()->spawnObs)
        << "pillar " << i << "'s plank advances the track";
  }

  const auto built_events = Events("pillar_built");
  ASSERT_EQ(built_events.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(built_events[i]["id"], i + 1);
    EXPECT_FLOAT_EQ(built_events[i]["z"].get<float>(), PillarZ(i + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StartSequence, ::testing::Values(1u, 2u, 7u, 42u, 1234u));

TEST_F(LevelTest, FreshLevelReadsTheStoredApplesAndStartsAtZero) {
  SaveInt(keys::kNumberOfApples, 12);
  SaveInt(keys::kRespawnScore, 9);  // only a continued run reads it
  LevelHandler::numberOfApple = 3;
  LoadLevel();
  Step(2);
  EXPECT_EQ(LevelHandler::numberOfApple, 12);
  EXPECT_EQ(Level().gameScore, 0);
  EXPECT_EQ(Level().appleCountTxt->Text(), "12");
  ASSERT_NE(Rt().FindWithTag("Instruction"), nullptr);
}

TEST_F(LevelTest, ContinuedRunShowsTheStoredScoreAndHidesTheInstruction) {
  SaveInt(keys::kRespawnScore, 17);
  LevelHandler::respawn = true;
  LoadLevel();
  RunFrames(1, 0.0f);
  EXPECT_EQ(Level().gameScore, 17);
  EXPECT_EQ(Level().gameScoreTxt->Text(), "17");
  EXPECT_EQ(Rt().FindWithTag("Instruction"), nullptr) << "the instruction is hidden at once";
  EXPECT_EQ(Level().pillars.size(), 6u);
  EXPECT_FALSE(LevelHandler::respawn)
      << "the continue button's start, after the level's, clears it";

  StartRun();
  HoldToReach(PillarZ(1) - HingeZ());
  WaitForOutcome();
  EXPECT_EQ(Level().gameScore, 18) << "the run goes on from the stored score";
}

TEST_F(LevelTest, PlankWithoutSpawnObsNeverAdvancesTheTrack) {
  LoadLevel(1);
  StartRun();
  PlankScript& plank = *ActivePlank();
  plank.spawnObs = false;
  const std::size_t before = Level().pillars.size();
  HoldToReach(PillarZ(1) - HingeZ());
  WaitForOutcome(10);  // at rest, the runner still on its way

  const auto* hinge = plank.GetComponent<engine::HingeJoint>();
  ASSERT_GE(hinge->Angle(), hinge->limits.max - PlankScript::kRestTolerance);
  EXPECT_EQ(Count("plank_landed"), 1);
  EXPECT_EQ(Count("arrived"), 1);
  EXPECT_EQ(Count("plank_at_rest"), 0);
  EXPECT_FALSE(LevelHandler::PlaceIt);
  EXPECT_EQ(Level().pillars.size(), before) << "the head of the track stays";
  EXPECT_TRUE(Level().spawnedFruits.empty());
}

}  // namespace
}  // namespace plankrun
