// The runner: the jump on an upward swipe, its own gravity, arrival at a pillar, and the stop at
// the end of the run.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/particle_effect.h"
#include "game/pillars_handler.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

using engine::ScriptEvent;
using engine::Vec2;

struct JumpCase {
  const char* name;
  std::vector<ScriptEvent> touches;  // one per frame
  int jumps;
};

void PrintTo(const JumpCase& c, std::ostream* os) {
  *os << c.name;
}

class JumpRule : public LevelTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpRule, JumpsWhenATouchEndsHigherThanTheLastTouchBegan) {
  LoadLevel();
  Step();
  PlayerScript& runner = Runner();
  const std::int64_t first = NextFrame();
  const auto& touches = GetParam().touches;
  for (std::size_t i = 0; i < touches.size(); ++i)
    Script().Push(first + static_cast<std::int64_t>(i), touches[i]);
  Step(static_cast<int>(touches.size()));

  EXPECT_EQ(Count("jump"), GetParam().jumps);
  if (GetParam().jumps == 0) {
    EXPECT_FALSE(runner.isJumping);
    return;
  }
  EXPECT_TRUE(runner.isJumping);
  EXPECT_TRUE(runner.animator->GetBool("Jump"));
  const double firstJump = Events("jump")[0]["t"].get<double>();
  StepUntil([&] { return Rt().GetTime().now >= firstJump + PlayerScript::kJumpDuration + 1e-4; });
  EXPECT_FALSE(runner.isJumping);
  EXPECT_FALSE(runner.animator->GetBool("Jump"));
}

INSTANTIATE_TEST_SUITE_P(
    Swipes, JumpRule,
    ::testing::Values(
        JumpCase{
            "EqualHeight",
            {ScriptEvent::TouchDown(0, Vec2(540, 900)), ScriptEvent::TouchUp(0, Vec2(540, 900))},
            0},
        JumpCase{
            "OnePixelHigher",
            {ScriptEvent::TouchDown(0, Vec2(540, 900)), ScriptEvent::TouchUp(0, Vec2(540, 901))},
            1},
        JumpCase{
            "Lower",
            {ScriptEvent::TouchDown(0, Vec2(540, 900)), ScriptEvent::TouchUp(0, Vec2(200, 400))},
            0},
        JumpCase{
            "SidewaysAtTheSameHeight",
            {ScriptEvent::TouchDown(0, Vec2(100, 900)), ScriptEvent::TouchUp(0, Vec2(1000, 900))},
            0},
        // The second finger to land sets the height both lifts are compared with.
        JumpCase{
            "TwoFingersSecondLandsLow",
            {ScriptEvent::TouchDown(0, Vec2(540, 900)), ScriptEvent::TouchDown(1, Vec2(540, 500)),
             ScriptEvent::TouchUp(0, Vec2(540, 600)), ScriptEvent::TouchUp(1, Vec2(540, 600))},
            2},
        // The first jump's end, due 0.2 s after it, ends the second one too.
        JumpCase{
            "SecondJumpWithinTheFirst",
            {ScriptEvent::TouchDown(0, Vec2(540, 900)), ScriptEvent::TouchUp(0, Vec2(540, 950)),
             ScriptEvent::TouchDown(0, Vec2(540, 900)), ScriptEvent::TouchUp(0, Vec2(540, 950)),
             ScriptEvent::TouchDown(0, Vec2(540, 900)), ScriptEvent::TouchUp(0, Vec2(540, 950))},
            3},
        JumpCase{
            "TwoFingersSecondLandsHigh",
            {ScriptEvent::TouchDown(0, Vec2(540, 500)), ScriptEvent::TouchDown(1, Vec2(540, 900)),
             ScriptEvent::TouchUp(0, Vec2(540, 800)), ScriptEvent::TouchUp(1, Vec2(540, 901))},
            1},
        // A call taking the screen is not a swipe, however far the finger had moved.
        JumpCase{"CancelledByTheSystemAfterMovingUp",
                 {ScriptEvent::TouchDown(0, Vec2(540, 500)),
                  ScriptEvent::TouchMove(0, Vec2(540, 1500)), ScriptEvent::TouchCancel(0)},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

class GroundedFall : public LevelTest, public ::testing::WithParamInterface<float> {};

TEST_P(GroundedFall, VerticalSpeedSettlesInsteadOfGrowing) {
  const float dt = GetParam();
  LoadLevel();
  RunFrames(90, dt);
  PlayerScript& runner = Runner();
  const float standing = runner.GetTransform().Position().y;
  for (int i = 0; i < 30; ++i) {
    RunFrames(1, dt);
    ASSERT_TRUE(runner.isGrounded);
    EXPECT_NEAR(runner.velocity.y, PlayerScript::kGroundedFallSpeed + runner.gravity * dt, 1e-4f);
  }
  EXPECT_EQ(runner.velocity.x, 0.0f);
  EXPECT_EQ(runner.velocity.z, 0.0f);
  EXPECT_NEAR(runner.GetTransform().Position().y, standing, 1e-3f) << "it stands on the pillar";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GroundedFall, ::testing::Values(1.0f / 30, 1.0f / 60, 0.02f));

TEST_F(LevelTest, ArrivalBuildsOnePillarAndActivatesThatPillarsPlank) {
  LoadLevel(4);
  StartRun();
  engine::SceneObject& next = TrackPillar(1);
  engine::Ref<engine::SceneObject> decoration = &next.GetTransform().Child(1)->Object();
  engine::Ref<engine::SceneObject> effect = &decoration->GetTransform().Child(0)->Object();
  engine::SceneObject& plank = next.GetTransform().Child(0)->Child(0)->Object();
  const int pillarId = next.GetComponent<PillarsHandler>()->pillarId;
  const int built = Count("pillar_built");
  HoldToReach(PillarZ(1) - HingeZ());
  ASSERT_TRUE(StepUntil([&] { return PlayerScript::startRunning; }, 200));
  ASSERT_TRUE(StepUntil([&] { return Count("arrived") == 2; }, 300));

  EXPECT_EQ(Count("pillar_built"), built + 1);
  EXPECT_EQ(Level().activePlank.Get(), &plank);
  EXPECT_EQ(Level().currentPillarId, pillarId);
  EXPECT_EQ(Events("arrived").back()["pillar_id"], pillarId);
  EXPECT_FALSE(PlayerScript::startRunning) << "stopped in the same trigger step";
  EXPECT_FALSE(Runner().animator->GetBool("Run"));
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->GetTransform().Parent(), nullptr) << "detached from the decoration";
  EXPECT_TRUE(effect->GetComponent<engine::ParticleEffect>()->IsPlaying());

  Step();
  EXPECT_FALSE(decoration) << "the decoration goes at once";
  ASSERT_TRUE(effect);
  const double arrivedAt = Events("arrived").back()["t"].get<double>();
  StepUntil(
      [&] { return Rt().GetTime().now >= arrivedAt + PlayerScript::kArrivalEffectLife - 0.05; });
  EXPECT_TRUE(effect) << "the effect lives on for its time";
  Step(5);
  EXPECT_FALSE(effect);
  EXPECT_EQ(Count("pillar_built"), built + 1);
}

TEST_F(LevelTest, RunnerMakesAtMostOneMoreMoveAfterGameOver) {
  LoadLevel(4);
  StartRun();
  HoldToReach(PillarZ(1) - HingeZ());
  ASSERT_TRUE(StepUntil([&] { return PlayerScript::startRunning; }, 200));
  Step(5);
  PlayerScript& runner = Runner();
  ASSERT_TRUE(runner.animator->GetBool("Run"));

  Level().GameOver();
  const float z = runner.GetTransform().Position().z;
  Step();
  const float moved = runner.GetTransform().Position().z - z;
  EXPECT_GT(moved, 0.0f);
  EXPECT_LE(moved, runner.moveSpeed * kStep + 1e-4f);
  EXPECT_FALSE(PlayerScript::startRunning);
  Step();
  EXPECT_FALSE(runner.animator->GetBool("Run"));
  const float stopped = runner.GetTransform().Position().z;
  Step(30);
  EXPECT_FLOAT_EQ(runner.GetTransform().Position().z, stopped);
}

TEST_F(LevelTest, BonusSphereWalkedThroughGoesWithoutScoring) {
  LoadLevel(3, {"PillarBonus"});
  StartRun();
  engine::Ref<engine::SceneObject> sphere = FindTagged(TrackPillar(1), "PlusPointSphere");
  ASSERT_TRUE(sphere);
  // Short of the marker, so the plank leaves the sphere for the runner.
  HoldToReach(PillarZ(1) - PillarWidth(1) * 0.5f + 0.6f - HingeZ());
  ASSERT_TRUE(StepUntil([&] { return Count("arrived") == 2; }, 400));
  ASSERT_EQ(Level().gameScore, 1);
  EXPECT_FALSE(sphere);
  EXPECT_EQ(Level().gameScore, 1);
  EXPECT_EQ(Count("score"), 1);
}

}  // namespace
}  // namespace plankrun
