#include "engine/anim/tween.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween_system.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

class TweenTest : public testing_support::HeadlessTest {
 protected:
  TweenTest() : tweens(Rt().AddSubsystem(std::make_unique<TweenSystem>())) {}
  TweenSystem& tweens;
  std::vector<std::string> events;
};

struct ValueSink : Component {
  std::vector<float> values;
  void SetAlpha(float v) { values.push_back(v); }
  const MessageTable* Messages() const override {
    static const MessageTable table =
        MessageTable::For<ValueSink>().Add("SetAlpha", &ValueSink::SetAlpha);
    return &table;
  }
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenTest, MoveReachesItsEndAfterItsDurationAndDelay) {
  SceneObject& parent = Rt().CreateObject("parent");
  parent.GetTransform().SetLocalPosition({100, 0, 0});
  SceneObject& obj = Rt().CreateObject("obj", &parent.GetTransform());
  obj.GetTransform().SetLocalPosition({0, 0, 5});
  int done = 0;
  Tween::MoveLocal(obj, {10, 20, 0}, 1.0f).Delay(0.5f).Ease(Ease::InOutQuad).OnComplete([&] {
    ++done;
    ExpectNear(obj.GetTransform().LocalPosition(), {10, 20, 0});  // after the last update
  });
  RunFrames(30);  // the delay
  ExpectNear(obj.GetTransform().LocalPosition(), {0, 0, 5});
  RunFrames(30);  // half way: in-out quad is at one half
  ExpectNear(obj.GetTransform().LocalPosition(), {5, 10, 2.5f}, 1e-3f);
  RunFrames(29);
  EXPECT_EQ(done, 0);
  RunFrames(1);
  EXPECT_EQ(done, 1);
  // Local space: the parent's offset is not in the target.
  ExpectNear(obj.GetTransform().Position(), {110, 20, 0});
  RunFrames(10);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Tween::IsTweening(obj));
}

// NaN fails every comparison and an infinite duration never runs out: both would leave the
// tween running for ever, NaN writing NaN into the transform each frame.
TEST_F(TweenTest, ADurationThatIsNotAPositiveNumberEndsAtTheFirstUpdate) {
  SceneObject& obj = Rt().CreateObject("obj");
  for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(seconds);
    obj.GetTransform().SetLocalPosition({0, 0, 0});
    int done = 0;
    Tween::MoveLocal(obj, {4, 5, 6}, seconds).OnComplete([&] { ++done; });
    RunFrames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(obj.GetTransform().LocalPosition(), Vec3(4, 5, 6));
    EXPECT_FALSE(Tween::IsTweening(obj));
  }
}

TEST_F(TweenTest, ScaleMovesOnlyTheChosenAxes) {
  SceneObject& obj = Rt().CreateObject("obj");
  obj.GetTransform().SetLocalScale({2, 3, 4});
  Tween::ScaleLocal(obj, {0, 9, 0}, 0.5f, kAxisY);
  RunFrames(15);
  // Someone else changing x meanwhile is kept: the tween writes y alone.
  obj.GetTransform().SetLocalScale({7, obj.GetTransform().LocalScale().y, 4});
  RunFrames(15);
  ExpectNear(obj.GetTransform().LocalScale(), {7, 9, 4});
}

TEST_F(TweenTest, ValueTweenCallsTheNamedMethodEveryUpdate) {
  SceneObject& obj = Rt().CreateObject("obj");
  auto& sink = obj.AddComponent<ValueSink>();
  bool done = false;
  Tween::Value(obj, 1, 0, 0.25f, "SetAlpha").OnComplete([&] { done = true; });
  RunFrames(20);
  EXPECT_TRUE(done);
  ASSERT_EQ(sink.values.size(), 15u);  // one per frame of the quarter second
  EXPECT_FLOAT_EQ(sink.values.back(), 0);
  for (std::size_t i = 1; i < sink.values.size(); ++i)
    EXPECT_LT(sink.values[i], sink.values[i - 1]);

  Tween::Value(obj, 0, 1, 0.1f, "NoSuchMethod");
  RunFrames(10);
  EXPECT_TRUE(log.Contains("NoSuchMethod"));
}

TEST_F(TweenTest, CompletionsRunOnceInRequestOrderAndMayChainTweens) {
  SceneObject& a = Rt().CreateObject("a");
  SceneObject& b = Rt().CreateObject("b");
  Tween::MoveLocal(b, {1, 0, 0}, 0.5f).OnComplete([&] {
    events.push_back("b");
    // Requested inside a completion: its first update is next frame, its time counts from now.
    Tween::ScaleLocal(b, {2, 2, 2}, 0.5f).OnComplete([&] { events.push_back("b-scaled"); });
  });
  Tween::MoveLocal(a, {1, 0, 0}, 0.5f).OnComplete([&] { events.push_back("a"); });
  RunFrames(30);
  EXPECT_EQ(events, (std::vector<std::string>{"b", "a"}));
  RunFrames(29);
  EXPECT_EQ(events.size(), 2u);
  RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"b", "a", "b-scaled"}));
  ExpectNear(b.GetTransform().LocalScale(), {2, 2, 2});
}

TEST_F(TweenTest, NewTweenOnTheSamePropertyReplacesTheRunningOne) {
  SceneObject& obj = Rt().CreateObject("obj");
  TweenHandle first =
      Tween::MoveLocal(obj, {10, 0, 0}, 1.0f).OnComplete([&] { events.push_back("first"); });
  Tween::ScaleLocal(obj, {3, 3, 3}, 1.0f).OnComplete([&] { events.push_back("scale"); });
  RunFrames(30);
  Tween::MoveLocal(obj, {0, 10, 0}, 0.5f).OnComplete([&] { events.push_back("second"); });
  EXPECT_FALSE(first.IsActive());
  // The replaced move stopped where it was (x = 5) and the new one starts from there.
  RunFrames(15);
  ExpectNear(obj.GetTransform().LocalPosition(), {2.5f, 5, 0}, 1e-3f);
  RunFrames(15);
  ExpectNear(obj.GetTransform().LocalPosition(), {0, 10, 0});
  ExpectNear(obj.GetTransform().LocalScale(), {3, 3, 3});
  // Both end on the same frame; completions come in request order.
  EXPECT_EQ(events, (std::vector<std::string>{"scale", "second"}));
}

TEST_F(TweenTest, DestroyedTargetOrKilledTweenStopsWithoutCompletion) {
  SceneObject& doomed = Rt().CreateObject("doomed");
  SceneObject& kept = Rt().CreateObject("kept");
  Tween::MoveLocal(doomed, {1, 1, 1}, 0.5f).OnComplete([&] { events.push_back("doomed"); });
  TweenHandle h =
      Tween::MoveLocal(kept, {1, 1, 1}, 0.5f).OnComplete([&] { events.push_back("kept"); });
  RunFrames(10);
  Rt().Destroy(doomed);
  h.Kill();
  RunFrames(60);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  h.Ease(Ease::OutBack).Delay(1);  // a finished handle is harmless
}

TEST_F(TweenTest, PunchShakesAndSettlesBackEvenWhenPunchedAgain) {
  SceneObject& obj = Rt().CreateObject("obj");
  const Quat rest = EulerDegrees(0, 30, 0);
  obj.GetTransform().SetLocalRotation(rest);
  Tween::PunchRotation(obj, {0, 0, 20}, 0.6f);
  RunFrames(3);
  EXPECT_GT(glm::degrees(glm::angle(glm::inverse(rest) * obj.GetTransform().LocalRotation())), 5);
  // A second punch mid-shake settles on the first one's rest pose, not on the shaken one.
  Tween::PunchRotation(obj, {10, 0, 0}, 0.6f);
  RunFrames(40);
  const Quat end = obj.GetTransform().LocalRotation();
  EXPECT_NEAR(std::abs(glm::dot(end, rest)), 1.0f, 1e-5f);
}

}  // namespace
