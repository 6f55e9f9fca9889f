#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/animator_system.h"
#include "engine/core/runtime.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// Records animation events with the game time they arrived at.
struct EventLog : Component {
  std::vector<double> landed;
  std::vector<double> steps;
  void OnLanded() { landed.push_back(GetRuntime().GetTime().now); }
  void OnStep() { steps.push_back(GetRuntime().GetTime().now); }
  const MessageTable* Messages() const override {
    static const MessageTable table = MessageTable::For<EventLog>()
                                          .Add("OnLanded", &EventLog::OnLanded)
                                          .Add("OnStep", &EventLog::OnStep);
    return &table;
  }
};

class AnimatorTest : public testing_support::HeadlessTest {
 protected:
  AnimatorTest() {
    Rt().AddSubsystem(std::make_unique<AnimatorSystem>());
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Jump");
    c->AddBool("Running");
    AnimationClip idle{"idle", 1.0f, true, nullptr, {}};
    AnimationClip run{"run", 0.5f, true, nullptr, {}};
    run.AddEvent(0.25f, "OnStep");
    AnimationClip jump{"jump",
                       1.0f,
                       false,
                       [](SceneObject& root, float t) {
                         root.GetTransform().SetLocalPosition({0, t, 0});
                       },
                       {}};
    jump.AddEvent(0.5f, "OnLanded");
    c->AddState("Idle", idle);
    c->AddState("Run", run);
    c->AddState("Jump", jump);
    c->AddTransition("Idle", "Jump").IfTrigger("Jump");
    c->AddTransition("Idle", "Run").IfBool("Running", true);
    c->AddTransition("Run", "Idle").IfBool("Running", false);
    c->AddTransition("Jump", "Idle").AfterExitTime(1.0f);
    controller = c;
    obj = &Rt().CreateObject("runner");
    events = &obj->AddComponent<EventLog>();
    animator = &obj->AddComponent<Animator>();
    animator->SetController(controller);
  }

  std::shared_ptr<const AnimatorController> controller;
  SceneObject* obj = nullptr;
  EventLog* events = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerEntersStateWhoseEventFiresOnceAtItsTime) {
  RunFrames(10);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  const double pressed = Rt().GetTime().now;
  animator->SetTrigger("Jump");
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Jump");
  EXPECT_FALSE(animator->GetTrigger("Jump"));  // consumed by the transition
  RunFrames(28);
  EXPECT_TRUE(events->landed.empty());
  RunFrames(2);
  ASSERT_EQ(events->landed.size(), 1u);
  EXPECT_NEAR(events->landed[0] - pressed, 0.5, 1.0 / 60 + 1e-6);
  // The clip poses the object as it plays.
  EXPECT_NEAR(obj->GetTransform().LocalPosition().y, animator->StateTime(), 1e-5f);
  // It does not loop: the rest of the clip and its end fire nothing more; exit time brings it
  // back to idle, and the trigger does not linger to jump again.
  RunFrames(60);
  EXPECT_EQ(events->landed.size(), 1u);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(obj->GetTransform().LocalPosition().y, 1.0f);
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventEveryPass) {
  animator->SetBool("Running", true);
  RunFrames(120);  // two seconds: four passes of the half-second run clip
  EXPECT_EQ(animator->CurrentStateName(), "Run");
  ASSERT_EQ(events->steps.size(), 4u);
  for (std::size_t i = 1; i < events->steps.size(); ++i)
    EXPECT_NEAR(events->steps[i] - events->steps[i - 1], 0.5, 1.0 / 60 + 1e-6);
  animator->SetBool("Running", false);
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  // A trigger set where no transition reads it waits until one does, or until reset.
  animator->SetTrigger("Jump");
  animator->ResetTrigger("Jump");
  RunFrames(2);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, BadNamesAreLoggedAndIgnored) {
  animator->SetBool("Flying", true);
  animator->SetBool("Jump", true);  // a trigger, not a bool
  animator->Play("Nowhere");
  EXPECT_FALSE(animator->GetBool("Flying"));
  EXPECT_EQ(log.Errors().size(), 4u);
  RunFrames(2);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");

  AnimatorController broken;
  broken.AddState("A", AnimationClip{});
  broken.AddTransition("A", "Missing");
  broken.AddTransition("A", "A").IfBool("Nope", true);
  EXPECT_EQ(log.Errors().size(), 6u);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStill) {
  animator->SetEnabled(false);
  animator->SetBool("Running", true);
  RunFrames(60);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_TRUE(events->steps.empty());
  animator->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Run");
}

}  // namespace
