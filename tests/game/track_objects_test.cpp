// The objects along the track: the turning spike, the apple, and the clean-up of what the run
// leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/collider.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/text_label.h"
#include "flow/saved_data.h"
#include "game/apple_handler.h"
#include "game/object_destroyer.h"
#include "game/pillars_handler.h"
#include "game/spike_script.h"
#include "game/track_tags.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

struct TurnCase {
  float rotateSpeed;
  int framesPerSecond;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.rotateSpeed << " deg/s at " << c.framesPerSecond << " fps";
}

class SpikeTurn : public LevelTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(SpikeTurn, TurnsAtItsSpeedWhateverTheFrameRate) {
  LoadLevel(1, {"PillarSpike"});
  RunFrames(1, 0.0f);
  engine::SceneObject* spike = FindTagged(TrackPillar(1), "GameOverSpike");
  ASSERT_NE(spike, nullptr);
  spike->GetComponent<SpikeScript>()->rotateSpeed = GetParam().rotateSpeed;
  const engine::Transform& t = spike->GetTransform();
  const engine::Quat start = t.LocalRotation();
  RunFrames(GetParam().framesPerSecond, 1.0f / static_cast<float>(GetParam().framesPerSecond));

  const engine::Quat turn = glm::inverse(start) * t.LocalRotation();
  EXPECT_NEAR(glm::degrees(glm::angle(turn)), GetParam().rotateSpeed, 0.05f);
  if (GetParam().rotateSpeed > 0) {
    EXPECT_NEAR(std::fabs(glm::axis(turn).y), 1.0f, 1e-4f) << "about its own up axis";
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpikeTurn,
                         ::testing::Values(TurnCase{0, 60}, TurnCase{90, 30}, TurnCase{90, 60},
                                           TurnCase{90, 144}, TurnCase{45, 50}));

class AppleTest : public LevelTest {
 protected:
  // Lands a plank across a 15-unit gap, which hangs an apple in the runner's way.
  AppleHandler& HangApple() {
    LoadLevel(5, {"PillarMedium"});
    StartRun();
    TrackPillar(1).GetTransform().SetPosition({0, LevelHandler::kPillarHeight, 15.0f});
    HoldToReach(PillarZ(1) - HingeZ());
    EXPECT_TRUE(StepUntil([&] { return !Level().spawnedFruits.empty(); }, 200));
    return *Level().spawnedFruits.at(0)->GetComponent<AppleHandler>();
  }
};

TEST_F(AppleTest, RunnerCollectsAnAppleOnceAndItIsStoredAtOnce) {
  SaveInt(keys::kNumberOfApples, 6);
  AppleHandler& apple = HangApple();
  engine::Ref<engine::SceneObject> appleObject = &apple.Object();
  ASSERT_EQ(LevelHandler::numberOfApple, 6);
  ASSERT_TRUE(StepUntil([&] { return apple.Collected(); }, 200));

  EXPECT_EQ(LevelHandler::numberOfApple, 7);
  EXPECT_EQ(LoadInt(keys::kNumberOfApples), 7) << "stored at collection, before any game over";
  EXPECT_FALSE(apple.appleMesh->ActiveSelf());
  EXPECT_TRUE(apple.appleBurst->IsPlaying());
  ASSERT_EQ(Count("apples"), 1);
  EXPECT_EQ(Events("apples")[0]["apples"], 7);
  EXPECT_EQ(Count("vibrate"), 1);
  Step();
  EXPECT_EQ(Level().appleCountTxt->Text(), "7");

  // The collider stays while the apple lingers: touch the runner again.
  const double collectedAt = Events("apples")[0]["t"].get<double>();
  engine::Transform& t = apple.GetTransform();
  t.SetPosition(t.Position() + engine::Vec3(0, 40, 0));
  Step(2);
  t.SetPosition(Runner().GetTransform().Position() + engine::Vec3(0, 1.2f, 0));
  Step(2);
  EXPECT_EQ(LevelHandler::numberOfApple, 7) << "an apple counts once";
  EXPECT_EQ(LoadInt(keys::kNumberOfApples), 7);
  EXPECT_EQ(Count("vibrate"), 1);

  StepUntil(
      [&] { return Rt().GetTime().now >= collectedAt + AppleHandler::kLingerAfterCollect - 0.05; });
  EXPECT_TRUE(appleObject);
  Step(5);
  EXPECT_FALSE(appleObject) << "gone 2.8 s after the collection";
  EXPECT_EQ(Level().spawnedFruits.size(), 1u) << "the list keeps its entry";
}

TEST_F(AppleTest, AppleCountStopsAtTheLargestInt) {
  SaveInt(keys::kNumberOfApples, std::numeric_limits<int>::max());
  AppleHandler& apple = HangApple();
  ASSERT_TRUE(StepUntil([&] { return apple.Collected(); }, 200));
  EXPECT_EQ(LevelHandler::numberOfApple, std::numeric_limits<int>::max());
  EXPECT_EQ(LoadInt(keys::kNumberOfApples), std::numeric_limits<int>::max());
}

TEST_F(AppleTest, AppleIgnoresAnythingButTheRunner) {
  AppleHandler& apple = HangApple();
  // Into the next pillar's body and back out, away from the runner.
  engine::Transform& t = apple.GetTransform();
  const engine::Vec3 hanging = t.Position();
  t.SetPosition({0, 0, PillarZ(1)});
  Step(2);
  t.SetPosition(hanging + engine::Vec3(0, 30, 0));
  Step(2);
  EXPECT_FALSE(apple.Collected());
  EXPECT_EQ(LevelHandler::numberOfApple, 0);
  EXPECT_TRUE(apple.appleMesh->ActiveSelf());
}

TEST_F(LevelTest, CleanUpRemovesWhatTheRunLeavesBehind) {
  LoadLevel(6, {"PillarMedium", "PillarNarrow", "PillarWide"});
  StartRun();
  engine::Ref<engine::SceneObject> firstPillar = &TrackPillar(0);
  engine::Ref<engine::SceneObject> firstPlank = &ActivePlank()->Object();
  for (int i = 0; i < 6 && (firstPillar || firstPlank); ++i) {
    ASSERT_TRUE(CrossToNextPillar()) << "crossing " << i;
    for (const auto& pillar : Level().pillars) ASSERT_TRUE(pillar) << "a track pillar was removed";
    ASSERT_TRUE(Level().activePlank);
  }
  EXPECT_FALSE(firstPillar) << "the starting pillar is removed once far behind";
  EXPECT_FALSE(firstPlank) << "and so is its let-go plank";
  EXPECT_EQ(Count("game_over"), 0);
}

// A clean-up volume standing still, and objects moved through it.
class CleanUpVolume : public LevelTest {
 protected:
  void SetUp() override {
    LoadLevel();
    StartRun();
    volume_ = Rt().FindWithTag(kObjectDestroyerTag);
    ASSERT_NE(volume_, nullptr);
    const auto* box = volume_->GetComponent<engine::BoxCollider>();
    inside_ = volume_->GetTransform().TransformPoint(box->centre);
    outside_ = inside_ + engine::Vec3(0, 0, -60);
  }
  engine::SceneObject& Crate(engine::Vec3 at) {
    engine::SceneObject& crate = Rt().CreateObject("Crate");
    crate.AddComponent<engine::BoxCollider>();
    crate.GetTransform().SetPosition(at);
    return crate;
  }
  engine::SceneObject* volume_ = nullptr;
  engine::Vec3 inside_{0}, outside_{0};
};

TEST_F(CleanUpVolume, MarkedObjectGoesOnEnteringOrOnLeaving) {
  engine::Ref<engine::SceneObject> entering = &Crate(outside_);
  entering->AddComponent<ObjectDestroyer>();
  Step(2);
  ASSERT_TRUE(entering);
  entering->GetTransform().SetPosition(inside_);
  Step(2);
  EXPECT_FALSE(entering);

  // Marked only once inside, so just its leaving counts.
  engine::Ref<engine::SceneObject> leaving = &Crate(inside_);
  Step(2);
  leaving->AddComponent<ObjectDestroyer>();
  Step(2);
  ASSERT_TRUE(leaving);
  leaving->GetTransform().SetPosition(outside_);
  Step(2);
  EXPECT_FALSE(leaving);
}

TEST_F(CleanUpVolume, PillarGoesOnlyOnEntering) {
  engine::Ref<engine::SceneObject> pillar = &Crate(inside_);
  Step(2);
  pillar->AddComponent<PillarsHandler>();
  pillar->GetTransform().SetPosition(outside_);
  Step(2);
  EXPECT_TRUE(pillar) << "leaving the volume removes nothing";
  pillar->GetTransform().SetPosition(inside_);
  Step(2);
  EXPECT_FALSE(pillar);
}

}  // namespace
}  // namespace plankrun
