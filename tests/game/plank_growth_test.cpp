// Growing the active plank while the screen (or space) is held, and letting it go.
#include <gtest/gtest.h>

#include <cmath>

#include "scenes/track_layout.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

struct HoldCase {
  const char* name;
  bool spaceKey;  // else a finger
  int frames;     // frames held
  float dt;       // frame time: 0.02 is one physics step, 0.04 two
};

void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

class PlankHold : public LevelTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(PlankHold, GrowsOnEveryPhysicsStepHeldAndLetsGoOnTheFirstStepAfter) {
  const HoldCase& c = GetParam();
  LoadLevel();
  StartRun();
  PlankScript& plank = *ActivePlank();
  engine::Transform* mount = plank.GetTransform().Parent();
  const float start = PlankLength();
  ASSERT_FALSE(plank.GetTransform().Child(0)->Object().ActiveSelf()) << "body hidden until grown";

  c.spaceKey ? KeyDown() : TouchDown();
  int steps = 0;
  for (int i = 0; i < c.frames; ++i) {
    RunFrames(1, c.dt);
    steps += Rt().PhysicsStepsLastFrame();
  }
  EXPECT_NEAR(PlankLength(), start + steps * GrowthPerStep(), 1e-4f);
  EXPECT_TRUE(Level().pressed);
  EXPECT_TRUE(plank.GetTransform().Child(0)->Object().ActiveSelf());
  EXPECT_EQ(plank.GetTransform().Parent(), mount) << "still held";
  EXPECT_EQ(Count("plank_released"), 0);

  c.spaceKey ? KeyUp() : TouchUp();
  Step();
  EXPECT_EQ(plank.GetTransform().Parent(), nullptr) << "let go, keeping its place";
  EXPECT_TRUE(plank.startRotation);
  EXPECT_FALSE(plank.plankScalingActive);
  EXPECT_FALSE(Level().pressed);
  EXPECT_NEAR(PlankLength(), start + steps * GrowthPerStep(), 1e-4f) << "no growth on release";
  const auto released = Events("plank_released");
  ASSERT_EQ(released.size(), 1u);
  EXPECT_NEAR(released[0]["length"].get<float>(), PlankLength(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Holds, PlankHold,
                         ::testing::Values(HoldCase{"OneStep", false, 1, 0.02f},
                                           HoldCase{"Finger", false, 30, 0.02f},
                                           HoldCase{"SpaceKey", true, 30, 0.02f},
                                           HoldCase{"TwoStepsPerFrame", false, 15, 0.04f},
                                           HoldCase{"ShortFrames", false, 45, 1.0f / 144.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, HeldPastTheMaximumGrowsOnceMoreThenLetsGoWithTheFingerDown) {
  LoadLevel();
  StartRun();
  PlankScript& plank = *ActivePlank();
  TouchDown();
  ASSERT_TRUE(StepUntil([&] { return Count("plank_released") > 0; }, 400));
  EXPECT_EQ(Count("plank_released"), 1);
  EXPECT_EQ(plank.GetTransform().Parent(), nullptr);

  // The step that read a length at or past the maximum still grew; the one before read less.
  const float growth = GrowthPerStep();
  const float expected = plank.GetTransform().LocalScale().z;
  const float steps = (expected - layout::kPlankStartLength) / growth;
  EXPECT_NEAR(steps, std::round(steps), 1e-3f) << "whole steps of growth";
  EXPECT_GE(expected - growth, LevelHandler::kMaxPlankLength - 1e-3f);
  EXPECT_LT(expected - 2 * growth, LevelHandler::kMaxPlankLength);
  EXPECT_FALSE(Level().plankOverSized);

  Step(20);  // the finger is still down
  EXPECT_NEAR(plank.GetTransform().LocalScale().z, expected, 1e-3f);
  EXPECT_EQ(Count("plank_released"), 1);
  TouchUp();
  Step();
  EXPECT_EQ(Count("plank_released"), 1);
}

TEST_F(LevelTest, TouchBetweenTwoPhysicsStepsNeitherGrowsNorLetsGo) {
  LoadLevel();
  StartRun();
  PlankScript& plank = *ActivePlank();
  const float start = PlankLength();
  constexpr float kQuarterStep = 0.005f;
  ASSERT_TRUE(RunUntil([&] { return Rt().PhysicsStepsLastFrame() == 1; }, 10, kQuarterStep));

  TouchDown();
  Script().Push(NextFrame() + 1, engine::ScriptEvent::TouchUp(0, kFinger));
  for (int i = 0; i < 2; ++i) {
    RunFrames(1, kQuarterStep);
    ASSERT_EQ(Rt().PhysicsStepsLastFrame(), 0) << "frame " << i << " of the touch";
  }
  RunFrames(20, kQuarterStep);
  EXPECT_FLOAT_EQ(PlankLength(), start);
  EXPECT_FALSE(Level().pressed);
  EXPECT_NE(plank.GetTransform().Parent(), nullptr);
  EXPECT_EQ(Count("plank_released"), 0);

  HoldSteps(3);  // the same plank still answers a real hold
  EXPECT_NEAR(PlankLength(), start + 3 * GrowthPerStep(), 1e-4f);
}

TEST_F(LevelTest, TouchingAfterTheLetGoDoesNothingUntilTheNextArrival) {
  LoadLevel();
  StartRun();
  PlankScript& first = *ActivePlank();
  HoldToReach(PillarZ(1) - HingeZ());
  const float length = PlankLength();

  HoldSteps(25);  // while the plank swings down
  EXPECT_FLOAT_EQ(first.GetTransform().LocalScale().z, length);
  EXPECT_EQ(Count("plank_released"), 1);
  EXPECT_FALSE(Level().pressed);

  ASSERT_TRUE(StepUntil([&] { return Count("arrived") == 2; }, 300));
  PlankScript& next = *ActivePlank();
  ASSERT_NE(&next, &first);
  EXPECT_FLOAT_EQ(next.GetTransform().LocalScale().z, layout::kPlankStartLength);
  HoldSteps(4);
  EXPECT_NEAR(next.GetTransform().LocalScale().z, layout::kPlankStartLength + 4 * GrowthPerStep(),
              1e-4f);
}

}  // namespace
}  // namespace plankrun
