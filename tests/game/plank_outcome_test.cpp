// What a dropped plank's fall decides: a landing, a bonus point, a spike, an overshoot, or a plank
// that comes to rest short of the next pillar.
#include <gtest/gtest.h>

#include "engine/physics/hinge_joint.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"
#include "flow/saved_data.h"
#include "game/spike_script.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

engine::SceneObject& GameOverMenu(engine::Runtime& rt) {
  return rt.FindByName("LevelCanvas")->GetTransform().Child(0)->Object();
}

struct DropCase {
  const char* name;
  const char* pillar;  // the template the track is built from
  float edge;          // -1 near edge, 0 centre, +1 far edge of the next pillar's top
  float offset;        // where the tip lies from there, along the track
  int score;
  bool gameOver;
};

void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.name;
}

class PlankDrop : public LevelTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(PlankDrop, DecidesTheRunByWhereTheTipComesDown) {
  const DropCase& c = GetParam();
  LoadLevel(3, {c.pillar});
  StartRun();
  const float tip = PillarZ(1) + c.edge * PillarWidth(1) * 0.5f + c.offset;
  HoldToReach(tip - HingeZ());
  WaitForOutcome(60);

  EXPECT_EQ(Level().gameScore, c.score);
  EXPECT_EQ(Level().RunEnded(), c.gameOver);
  EXPECT_EQ(LevelHandler::IsGameOver, c.gameOver);
  EXPECT_EQ(GameOverMenu(Rt()).ActiveSelf(), c.gameOver);
  EXPECT_EQ(Count("game_over"), c.gameOver ? 1 : 0);
  if (c.gameOver) {
    EXPECT_EQ(Events("game_over")[0]["score"], c.score);
    EXPECT_FALSE(PlayerScript::startRunning) << "nothing sets the runner off after the end";
    EXPECT_EQ(Count("arrived"), 1);
  } else {
    EXPECT_EQ(Count("plank_landed"), 1);
    EXPECT_EQ(Count("score"), c.score);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, PlankDrop,
    ::testing::Values(DropCase{"Centre", "PillarMedium", 0, 0, 1, false},
                      DropCase{"JustOverTheNearEdge", "PillarNarrow", -1, 0.4f, 1, false},
                      DropCase{"NarrowCentre", "PillarNarrow", 0, 0, 1, false},
                      DropCase{"OnTheFarEdge", "PillarWide", 1, 0, 1, false},
                      DropCase{"Short", "PillarMedium", -1, -1.0f, 0, true},
                      DropCase{"FarShort", "PillarWide", -1, -6.0f, 0, true},
                      DropCase{"JustPastTheFarEdge", "PillarMedium", 1, 0.8f, 0, true},
                      DropCase{"WellPastTheFarEdge", "PillarMedium", 1, 3.0f, 0, true},
                      DropCase{"BonusMarker", "PillarBonus", 0, 0, 2, false},
                      DropCase{"BonusMissed", "PillarBonus", -1, 0.5f, 1, false},
                      DropCase{"Spike", "PillarSpike", 0, 1.2f, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

class BonusSphere : public LevelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BonusSphere, IsTakenByThePlankOnlyWhileTheRunLasts) {
  const bool ended = GetParam();
  LoadLevel(3, {"PillarBonus"});
  StartRun();
  engine::Ref<engine::SceneObject> sphere = FindTagged(TrackPillar(1), "PlusPointSphere");
  ASSERT_TRUE(sphere);
  HoldToReach(PillarZ(1) - HingeZ());
  if (ended) Level().GameOver();   // while the plank swings down
  WaitForOutcome(ended ? 60 : 5);  // an ended run does not wait for the landing
  EXPECT_EQ(static_cast<bool>(sphere), ended);
  EXPECT_EQ(Count("score"), ended ? 0 : 2);
  EXPECT_EQ(Level().gameScoreTxt->Text(), ended ? "0" : "2");
}

INSTANTIATE_TEST_SUITE_P(RunState, BonusSphere, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterGameOver" : "Running"; });

TEST_F(LevelTest, SpikeBreaksThePlankAndEndsTheRun) {
  LoadLevel(3, {"PillarSpike"});
  StartRun();
  engine::SceneObject* spike = FindTagged(TrackPillar(1), "GameOverSpike");
  ASSERT_NE(spike, nullptr);
  PlankScript& plank = *ActivePlank();
  // As if the tip had touched the support point first: the spike still ends the run.
  plank.reachedSupportPoint = true;
  HoldToReach(spike->GetTransform().Position().z - HingeZ());
  ASSERT_TRUE(StepUntil([&] { return Level().RunEnded(); }, 200));

  EXPECT_FALSE(plank.originalPlank->ActiveSelf());
  EXPECT_FALSE(spike->GetComponent<engine::MeshRenderer>()->Enabled());
  EXPECT_FALSE(spike->GetComponent<SpikeScript>()->Enabled());
  EXPECT_TRUE(
      spike->GetTransform().Child(0)->Object().GetComponent<engine::ParticleEffect>()->IsPlaying());
  EXPECT_TRUE(GameOverMenu(Rt()).ActiveSelf());
  engine::SceneObject& half1 = *plank.plank_1;
  engine::SceneObject& half2 = *plank.plank_2;
  EXPECT_TRUE(half1.ActiveInHierarchy());
  EXPECT_TRUE(half2.ActiveInHierarchy());
  EXPECT_EQ(half1.GetTransform().Parent(), nullptr);
  EXPECT_EQ(half2.GetTransform().Parent(), nullptr);
  const float x1 = half1.GetTransform().Position().x, x2 = half2.GetTransform().Position().x;
  const engine::Quat spikeTurn = spike->GetTransform().Rotation();

  Step(10);
  EXPECT_LT(half1.GetTransform().Position().x, x1) << "pushed to -x";
  EXPECT_GT(half2.GetTransform().Position().x, x2) << "pushed to +x";
  EXPECT_EQ(spike->GetTransform().Rotation(), spikeTurn) << "the spike stops turning";
  Step(60);
  EXPECT_EQ(Count("game_over"), 1);
  EXPECT_EQ(Level().gameScore, 0);
}

TEST_F(LevelTest, OvershootEndsTheRunThroughTheGameOverTrigger) {
  LoadLevel(3, {"PillarWide"});
  StartRun();
  const float runnerZ = Runner().GetTransform().Position().z;
  engine::SceneObject* trigger = FindTagged(TrackPillar(1), "GameOverTrigger");
  ASSERT_NE(trigger, nullptr);
  HoldToReach(PillarZ(1) + PillarWidth(1) * 0.5f + 4.0f - HingeZ());
  ASSERT_TRUE(StepUntil([&] { return Level().RunEnded(); }, 200));
  EXPECT_FALSE(trigger->ActiveSelf()) << "the trigger it met is switched off";
  EXPECT_TRUE(GameOverMenu(Rt()).ActiveSelf());
  Step(60);
  EXPECT_EQ(Level().gameScore, 0);
  EXPECT_NEAR(Runner().GetTransform().Position().z, runnerZ, 1e-3f);
}

TEST_F(LevelTest, PlankAtRestWithoutLandingEndsTheRunOnceAfterTheCheckDelay) {
  SaveInt(keys::kNumberOfApples, 4);
  LoadLevel(3, {"PillarMedium"});
  StartRun();
  LevelHandler::numberOfApple = 5;  // counted, not yet stored
  PlankScript& plank = *ActivePlank();
  HoldToReach(PillarZ(1) - PillarWidth(1) * 0.5f - 2.0f - HingeZ());
  ASSERT_TRUE(StepUntil([&] { return Count("plank_at_rest") > 0; }, 200));
  const double restAt = Events("plank_at_rest")[0]["t"].get<double>();
  ASSERT_TRUE(StepUntil([&] { return Count("game_over") > 0; }, 100));
  const double endAt = Events("game_over")[0]["t"].get<double>();
  EXPECT_GE(endAt - restAt, PlankScript::kGameOverCheckDelay - 1e-4);
  EXPECT_LT(endAt - restAt, PlankScript::kGameOverCheckDelay + kStep + 1e-4);
  EXPECT_TRUE(GameOverMenu(Rt()).ActiveSelf());
  EXPECT_EQ(LoadInt(keys::kNumberOfApples), 5) << "the apples are stored at game over";

  // The plank keeps scheduling a check on every frame at rest, so one falls due on every frame
  // (each shows the menu again); the run still ends only once.
  LevelHandler::numberOfApple = 99;
  for (int i = 0; i < 3; ++i) {
    GameOverMenu(Rt()).SetActive(false);
    Step();
    EXPECT_TRUE(GameOverMenu(Rt()).ActiveSelf()) << "frame " << i;
  }
  Step(90);
  EXPECT_TRUE(plank.IsInvoking());
  EXPECT_EQ(Count("game_over"), 1);
  EXPECT_EQ(Count("plank_at_rest"), 1);
  EXPECT_EQ(LoadInt(keys::kNumberOfApples), 5) << "a later check stored the apples again";
  EXPECT_EQ(Level().gameScore, 0);
}

TEST_F(LevelTest, EachLevelLoadEndsItsOwnRunOnce) {
  PlayerScript::startRunning = true;  // left set by the level before
  LoadLevel();
  EXPECT_TRUE(PlayerScript::startRunning) << "a run-wide static: loading a level keeps it";
  StartRun();
  // A second controller in the same level removes its own object and leaves the first in charge.
  LevelHandler& first = Level();
  engine::Ref<engine::SceneObject> second = &Rt().CreateObject("SecondController");
  second->AddComponent<LevelHandler>();
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(LevelHandler::Instance.Get(), &first);
  ASSERT_TRUE(first.Object().ActiveInHierarchy());

  Level().GameOver();
  Level().GameOver();
  EXPECT_EQ(Count("game_over"), 1);
  EXPECT_TRUE(LevelHandler::IsGameOver);

  engine::Ref<LevelHandler> ended = &Level();
  ASSERT_TRUE(Rt().LoadScene(kLevelIndex));  // a retry
  Step();
  EXPECT_FALSE(ended);
  ASSERT_TRUE(LevelHandler::Instance);
  EXPECT_FALSE(LevelHandler::IsGameOver);
  EXPECT_FALSE(Level().RunEnded());
  Level().GameOver();
  EXPECT_EQ(Count("game_over"), 2);
}

TEST_F(LevelTest, PlaceItIsHandledOnceOnTheNextFrame) {
  LoadLevel(3);
  StartRun();
  engine::Ref<engine::SceneObject> leaving = &TrackPillar(0);
  HoldToReach(PillarZ(1) - HingeZ());
  const std::size_t before = Level().pillars.size();
  ASSERT_TRUE(StepUntil([&] { return Count("plank_at_rest") > 0; }, 200));
  EXPECT_TRUE(LevelHandler::PlaceIt) << "raised in this frame, after the controller's step";
  EXPECT_EQ(Level().pillars.size(), before);

  Step();
  EXPECT_FALSE(LevelHandler::PlaceIt);
  ASSERT_EQ(Level().pillars.size(), before - 1);
  EXPECT_NE(&TrackPillar(0), leaving.Get());
  EXPECT_TRUE(leaving) << "dropped from the track, not destroyed";
  Step(5);
  EXPECT_EQ(Level().pillars.size(), before - 1);
  EXPECT_EQ(Count("plank_at_rest"), 1);
}

class AppleRule : public LevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(AppleRule, AnAppleHangsOnlyInAGapWiderThanTen) {
  const int gap = GetParam();
  LoadLevel(5, {"PillarMedium"});
  StartRun();
  ASSERT_FLOAT_EQ(PillarZ(0), 0.0f);
  engine::Transform& next = TrackPillar(1).GetTransform();
  next.SetPosition({0, LevelHandler::kPillarHeight, static_cast<float>(gap)});
  HoldToReach(PillarZ(1) - HingeZ());
  ASSERT_TRUE(StepUntil([&] { return Count("plank_at_rest") > 0; }, 200));
  Step();

  const auto& fruits = Level().spawnedFruits;
  if (gap <= 10) {
    EXPECT_TRUE(fruits.empty());
    return;
  }
  ASSERT_EQ(fruits.size(), 1u);
  ASSERT_TRUE(fruits[0]);
  const engine::Vec3 at = fruits[0]->GetTransform().Position();
  EXPECT_FLOAT_EQ(at.x, 0.0f);
  EXPECT_FLOAT_EQ(at.y, LevelHandler::kAppleHeight);
  EXPECT_FLOAT_EQ(at.z, static_cast<float>(gap) - LevelHandler::kAppleBeforePillar);
  EXPECT_EQ(fruits[0]->GetTransform().Parent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Gaps, AppleRule, ::testing::Values(10, 11, 19));

}  // namespace
}  // namespace plankrun
