#include "toolkit/tween_fx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/anim/tween_system.h"
#include "engine/ui/image.h"
#include "tests/support/headless.h"

namespace plankrun {
namespace {

using engine::Ease;
using engine::Routine;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Binary fractions, so sums of frame times land exactly on the durations.
constexpr float kQuarter = 0.25f;
constexpr float kSixteenth = 0.0625f;
// Rounds up in float, so a wait of 0.1 s or 0.2 s ends after exactly 2 or 4 frames.
constexpr float kTwentieth = 0.05f;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

Routine Watch(Routine inner, bool& done) {
  co_await inner;
  done = true;
}

class TweenFxTest : public testing_support::HeadlessTest {
 protected:
  TweenFxTest() {
    Rt().AddSubsystem(std::make_unique<engine::TweenSystem>());
    fx = &Rt().CreateObject("Effects").AddComponent<TweenFX>();
  }

  SceneObject& Make(const std::string& name) { return Rt().CreateObject(name); }
  // Runs one frame of dt first, so the first step of a routine started next sees that frame time.
  void Prime(float dt) { RunFrames(1, dt); }
  // Starts the routine and reports, through the returned flag, when it has ended.
  std::shared_ptr<bool> Start(Routine r) {
    auto done = std::make_shared<bool>(false);
    fx->StartRoutine(Watch(std::move(r), *done));
    return done;
  }
  std::int64_t FrameNo() { return Rt().GetTime().frameCount; }

  TweenFX* fx = nullptr;
};

TEST_F(TweenFxTest, MoveEndsAtZeroZAndReportsOneStepAfterTheTween) {
  SceneObject& obj = Make("obj");
  obj.GetTransform().SetLocalPosition({5, 5, 7});
  Prime(kSixteenth);
  SceneObject* reported = nullptr;
  std::int64_t reportFrame = -1;
  fx->StartRoutine(TweenFX::Move(obj, {1, 2}, {11, 22}, 0.5f, Ease::Linear, [&](SceneObject& o) {
    reported = &o;
    reportFrame = FrameNo();
  }));
  ExpectNear(obj.GetTransform().LocalPosition(), {1, 2, 0});
  std::int64_t endFrame = -1;
  for (int i = 0; i < 20 && reportFrame < 0; ++i) {
    RunFrames(1, kSixteenth);
    EXPECT_EQ(obj.GetTransform().LocalPosition().z, 0.0f);
    if (endFrame < 0 && !engine::Tween::IsTweening(obj)) endFrame = FrameNo();
  }
  ExpectNear(obj.GetTransform().LocalPosition(), {11, 22, 0});
  EXPECT_EQ(reported, &obj);
  EXPECT_EQ(reportFrame, endFrame + 1);
}

TEST_F(TweenFxTest, MoveByWithNoOffsetStillTakesZToZero) {
  SceneObject& obj = Make("obj");
  obj.GetTransform().SetLocalPosition({3, 4, 8});
  bool done = false;
  fx->StartRoutine(TweenFX::MoveBy(obj, {0, 0}, 0.5f, Ease::Linear, [&] { done = true; }));
  RunFrames(4, kSixteenth);
  ExpectNear(obj.GetTransform().LocalPosition(), {3, 4, 4});
  RunFrames(6, kSixteenth);
  EXPECT_TRUE(done);
  ExpectNear(obj.GetTransform().LocalPosition(), {3, 4, 0});
}

TEST_F(TweenFxTest, ScaleToSetsTheExactEndScaleAfterItsCallback) {
  SceneObject& obj = Make("obj");
  Vec3 inside{-1};
  TweenFX::ScaleTo(obj, 0.5f, 2, 0.25f, Ease::OutBack, [&] {
    inside = obj.GetTransform().LocalScale();
    obj.GetTransform().SetLocalScale(Vec3(99));  // the exact end scale must come after this
  });
  ExpectNear(obj.GetTransform().LocalScale(), Vec3(0.5f));
  RunFrames(5, kSixteenth);
  ExpectNear(inside, Vec3(2));
  EXPECT_EQ(obj.GetTransform().LocalScale(), Vec3(2));
}

TEST_F(TweenFxTest, ScaleYToKeepsXAndSetsZToOne) {
  SceneObject& obj = Make("obj");
  obj.GetTransform().SetLocalScale({3, 5, 7});
  bool done = false;
  TweenFX::ScaleYTo(obj, 0, 2, 0.25f, Ease::Linear, [&] { done = true; });
  ExpectNear(obj.GetTransform().LocalScale(), {3, 0, 1});
  RunFrames(5, kSixteenth);
  EXPECT_TRUE(done);
  ExpectNear(obj.GetTransform().LocalScale(), {3, 2, 1});
}

TEST_F(TweenFxTest, PulsePeaksSixPercentUpAndLastsTwoLegs) {
  SceneObject& obj = Make("obj");
  obj.GetTransform().SetLocalScale({9, 9, 9});
  Prime(kSixteenth);
  bool done = false;
  fx->StartRoutine(TweenFX::Pulse(obj, 2, 0.5f, [&] { done = true; }));
  float peak = 0;
  int frames = 0;
  while (!done && frames < 100) {
    RunFrames(1, kSixteenth);
    ++frames;
    const Vec3 s = obj.GetTransform().LocalScale();
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.z, 1);
    peak = std::max(peak, s.x);
  }
  EXPECT_NEAR(peak, 2.12f, 1e-5f);
  ExpectNear(obj.GetTransform().LocalScale(), {2, 2, 1});
  // Two legs of 8 frames, each noticed by the routine a frame after its tween ends.
  EXPECT_GE(frames, 16);
  EXPECT_LE(frames, 18);
}

TEST_F(TweenFxTest, FlipImageGrowsByEqualStepsAndSwapsWhileEdgeOn) {
  SceneObject& obj = Make("obj");
  obj.GetTransform().SetLocalScale({3, 3, 4});
  std::vector<int> mids;
  std::vector<Vec3> atMid;
  bool done = false;
  // Each flip lasts 0.25 s: two halves of two frames.
  auto flipping = Start(TweenFX::FlipImage(
      obj, 0.75f,
      [&](int i) {
        mids.push_back(i);
        atMid.push_back(obj.GetTransform().LocalScale());
      },
      3, 1.5f, [&] { done = true; }));
  std::vector<Vec3> samples;
  for (int i = 0; i < 40 && !done; ++i) {
    RunFrames(1, kSixteenth);
    samples.push_back(obj.GetTransform().LocalScale());
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(mids, (std::vector<int>{0, 1, 2}));
  // Edge-on at each middle, heading for 0.25, 0.75, 1.25 in y, whatever the start scale.
  ASSERT_EQ(atMid.size(), 3u);
  for (int i = 0; i < 3; ++i) ExpectNear(atMid[i], {0, 0.25f + 0.5f * i, 4});
  for (float end : {0.5f, 1.0f, 1.5f}) {
    bool seen = false;
    for (Vec3 s : samples) seen = seen || glm::length(s - Vec3(end, end, 4)) < 1e-5f;
    EXPECT_TRUE(seen) << "no frame ended a flip at " << end;
  }
  ExpectNear(obj.GetTransform().LocalScale(), {1.5f, 1.5f, 4});
}

TEST_F(TweenFxTest, FlipImageWithoutGrowthEndsAtItsStartScaleAndNoFlipsEndsAtOnce) {
  SceneObject& obj = Make("obj");
  obj.GetTransform().SetLocalScale({0.8f, 2, 1});
  bool done = false;
  fx->StartRoutine(TweenFX::FlipImage(obj, 0.5f, nullptr, 2, 0, [&] { done = true; }));
  RunFrames(20, kSixteenth);
  EXPECT_TRUE(done);
  ExpectNear(obj.GetTransform().LocalScale(), {0.8f, 0.8f, 1});

  bool none = false;
  fx->StartRoutine(TweenFX::FlipImage(obj, 0.5f, nullptr, 0, 1, [&] { none = true; }));
  EXPECT_TRUE(none);
}

// A second tween on the effect's own object and property replaces the effect's tween: the effect
// ends at its next step without its completion, and leaves no routine waiting for ever.
TEST_F(TweenFxTest, AReplacedTweenEndsItsEffectWithoutItsCompletion) {
  SceneObject& obj = Make("obj");
  using Factory = std::function<Routine(std::function<void()> done)>;
  const std::vector<std::pair<const char*, Factory>> moves{
      {"Move",
       [&](auto done) {
         return TweenFX::Move(obj, {0, 0}, {10, 0}, 0.5f, Ease::Linear,
                              [done](SceneObject&) { done(); });
       }},
      {"MoveBy",
       [&](auto done) {
         return TweenFX::MoveBy(obj, {10, 0}, 0.5f, Ease::Linear, done);
       }},
      // No completion of its own: it waits for its last object, which now never arrives.
      {"XInOutStackAnimation",
       [&](auto) { return fx->XInOutStackAnimation({&obj}, {Vec3(0)}, 300, true, true); }},
  };
  const std::vector<std::pair<const char*, Factory>> scales{
      {"Pulse", [&](auto done) { return TweenFX::Pulse(obj, 1, 0.5f, done); }},
      {"FlipImage", [&](auto done) { return TweenFX::FlipImage(obj, 1, nullptr, 2, 0, done); }},
  };
  for (const bool moving : {true, false})
    for (const auto& [name, make] : moving ? moves : scales) {
      SCOPED_TRACE(name);
      bool completed = false;
      auto ended = Start(make([&] { completed = true; }));
      RunFrames(2, kSixteenth);
      if (moving)
        engine::Tween::MoveLocal(obj, {0, 5, 0}, 0.25f);
      else
        engine::Tween::ScaleLocal(obj, Vec3(2), 0.25f);
      // At the next step; the stack, which waits on its moves, one frame later.
      RunFrames(2, kSixteenth);
      EXPECT_TRUE(*ended);
      RunFrames(10, kSixteenth);
      EXPECT_FALSE(completed);
      EXPECT_EQ(Rt().RoutineCount(), 0u);
    }
}

// From the middle of five the wave spreads both ways; from either end of four it runs one-sided,
// one object every 0.2 s, and ends once the distance reaches the list's count.
TEST_F(TweenFxTest, RippleStartsRingsEveryFifthOfASecondAndNeverWaitsForThem) {
  struct Case {
    int count;
    int sId;
    std::vector<double> startedAt;
    double endedAt;
    std::vector<int> completed;
  };
  const Case cases[] = {
      {5, 2, {0.4, 0.2, 0, 0.2, 0.4}, 0.6, {2, 1, 3, 0, 4}},
      {4, 0, {0, 0.2, 0.4, 0.6}, 0.8, {0, 1, 2, 3}},
      {4, 3, {0.6, 0.4, 0.2, 0}, 0.8, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.sId) + " of " + std::to_string(c.count));
    ObjectList objs;
    for (int i = 0; i < c.count; ++i) objs.emplace_back(Make("o" + std::to_string(i)));
    Prime(kTwentieth);
    std::vector<int> completed;
    const double t0 = Rt().GetTime().now;
    auto done = Start(TweenFX::RippleScaleAnimate(true, objs, c.sId, Ease::Linear, true,
                                                  [&](int i) { completed.push_back(i); }));
    std::vector<double> startedAt(c.count, -1);
    double endedAt = -1;
    for (int f = 0; f < 30; ++f) {
      for (int i = 0; i < c.count; ++i)
        if (startedAt[i] < 0 && engine::Tween::IsTweening(*objs[i]))
          startedAt[i] = Rt().GetTime().now - t0;
      if (endedAt < 0 && *done) endedAt = Rt().GetTime().now - t0;
      RunFrames(1, kTwentieth);
    }
    for (int i = 0; i < c.count; ++i)
      EXPECT_NEAR(startedAt[i], c.startedAt[i], 1e-3) << "object " << i;
    EXPECT_NEAR(endedAt, c.endedAt, 1e-3);
    // The centre grows for 0.5 s to 1.1; the rings for 0.3 s to 1.
    EXPECT_EQ(completed, c.completed);
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(objs[i]->GetTransform().LocalScale(), Vec3(i == c.sId ? 1.1f : 1)) << i;
  }
}

TEST_F(TweenFxTest, RippleOfOneObjectEndsAfterItsFirstWait) {
  ObjectList objs{&Make("only")};
  Prime(kTwentieth);
  auto done = Start(TweenFX::RippleScaleAnimate(false, objs, 0, Ease::Linear, false, nullptr));
  RunFrames(3, kTwentieth);
  EXPECT_FALSE(*done);
  RunFrames(1, kTwentieth);
  EXPECT_TRUE(*done);
}

TEST_F(TweenFxTest, SimpleValueChangeReportsFromOneFrameInAndCompletesAFrameAfterTheEnd) {
  Prime(kQuarter);
  std::vector<float> values;
  int completedAfter = -1;
  fx->StartRoutine(TweenFX::SimpleValueChange(
      0, 10, 1, [&](float v) { values.push_back(v); },
      [&] { completedAfter = static_cast<int>(values.size()); }));
  RunFrames(5, kQuarter);
  EXPECT_EQ(values, (std::vector<float>{2.5f, 5, 7.5f, 10}));
  EXPECT_EQ(completedAfter, 4);
}

TEST_F(TweenFxTest, FadeAlphaChangesOnlyAlphaAndEndsInTheStepPastTheEnd) {
  SceneObject& obj = Make("img");
  auto& image = obj.AddComponent<engine::Image>();
  image.color = {0.2f, 0.4f, 0.6f, 1};
  Prime(kQuarter);
  std::vector<float> alphas;
  bool done = false;
  fx->StartRoutine(TweenFX::FadeAlpha(obj, 0, 1, [&] { done = true; }));
  alphas.push_back(image.color.a);
  for (int i = 0; i < 4 && !done; ++i) {
    RunFrames(1, kQuarter);
    alphas.push_back(image.color.a);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(alphas, (std::vector<float>{1, 0.75f, 0.5f, 0.25f, 0}));
  EXPECT_EQ(image.color, Vec4(0.2f, 0.4f, 0.6f, 0));
}

TEST_F(TweenFxTest, FadeAlphaInOutCallsHalfwayOnceAndEndsAtZero) {
  SceneObject& obj = Make("img");
  auto& image = obj.AddComponent<engine::Image>();
  image.color = {0.3f, 0.5f, 0.7f, 0.9f};
  Prime(kQuarter);
  int halves = 0, halvesAtSecondStep = -1, dones = 0;
  std::vector<float> alphas;
  fx->StartRoutine(TweenFX::FadeAlphaInOut(
      image, 1, false, 0, [&] { ++halves; }, [&] { ++dones; }));
  alphas.push_back(image.color.a);
  for (int i = 0; i < 6; ++i) {
    if (i == 1) halvesAtSecondStep = halves;
    RunFrames(1, kQuarter);
    alphas.push_back(image.color.a);
    EXPECT_EQ(Vec3(image.color), Vec3(0.3f, 0.5f, 0.7f));
  }
  EXPECT_EQ(halvesAtSecondStep, 0);  // t = 0.5 is not past half way
  EXPECT_EQ(halves, 1);
  EXPECT_EQ(dones, 1);
  EXPECT_NEAR(alphas[1], 1.0f, 1e-6f);  // sin 90 at half time
  EXPECT_EQ(image.color.a, 0.0f);
}

TEST_F(TweenFxTest, FadeAlphaInOutLoopBreathesForeverWithoutCallbacks) {
  SceneObject& obj = Make("img");
  auto& image = obj.AddComponent<engine::Image>();
  Prime(kSixteenth);
  int calls = 0;
  fx->StartRoutine(TweenFX::FadeAlphaInOut(
      image, 1, true, 0, [&] { ++calls; }, [&] { ++calls; }));
  float low = 1, high = 0;
  for (int i = 0; i < 200; ++i) {
    RunFrames(1, kSixteenth);
    low = std::min(low, image.color.a);
    high = std::max(high, image.color.a);
  }
  EXPECT_EQ(calls, 0);
  EXPECT_LT(low, 0.01f);
  EXPECT_GT(high, 0.99f);
}

TEST_F(TweenFxTest, SinScaleYAndPopInPopOutEndOnTheirEndScales) {
  SceneObject& wobble = Make("wobble");
  wobble.GetTransform().SetLocalScale({0.7f, 1.3f, 5});
  SceneObject& pop = Make("pop");
  pop.GetTransform().SetLocalScale({2, 2, 2});
  Prime(kSixteenth);
  int done = 0;
  fx->StartRoutine(TweenFX::SinScaleY(wobble, 0.5f, [&] { ++done; }));
  fx->StartRoutine(
      TweenFX::PopInPopOut(pop.GetTransform(), 0.5f, 0, 180, false, 3, [&] { ++done; }));
  RunFrames(12, kSixteenth);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(wobble.GetTransform().LocalScale(), Vec3(0.7f, 1.3f, 1));
  const Vec3 s = pop.GetTransform().LocalScale();
  EXPECT_NEAR(s.x, 0, 1e-5f);
  EXPECT_EQ(s.x, s.y);
  EXPECT_EQ(s.z, 1);
}

TEST_F(TweenFxTest, AxisPulseNormalisesItsAxis) {
  SceneObject& obj = Make("obj");
  obj.GetTransform().SetLocalPosition({1, 2, 3});
  Prime(kQuarter);
  bool done = false;
  fx->StartRoutine(TweenFX::AxisPulse(obj, {0, 2, 0}, 10, 1, [&] { done = true; }));
  RunFrames(1, kQuarter);
  ExpectNear(obj.GetTransform().LocalPosition(), {1, 12, 3});  // t = 0.5: the peak
  RunFrames(2, kQuarter);
  EXPECT_FALSE(done);
  ExpectNear(obj.GetTransform().LocalPosition(), {1, 2, 3});
  RunFrames(1, kQuarter);
  EXPECT_TRUE(done);
}

// Each frame-driven effect with a zero duration, then with a paused clock.
TEST_F(TweenFxTest, ZeroDurationEndsAtOnceAndAPausedClockHolds) {
  SceneObject& obj = Make("obj");
  auto& image = obj.AddComponent<engine::Image>();
  using Factory = std::function<Routine(float dur, std::function<void()> done)>;
  const std::vector<std::pair<const char*, Factory>> effects{
      {"SimpleValueChange",
       [](float d, auto done) {
         return TweenFX::SimpleValueChange(
             0, 1, d, [](float) {}, done);
       }},
      {"SinScaleY", [&](float d, auto done) { return TweenFX::SinScaleY(obj, d, done); }},
      {"FadeAlpha", [&](float d, auto done) { return TweenFX::FadeAlpha(obj, 0, d, done); }},
      {"FadeAlphaInOut",
       [&](float d, auto done) {
         return TweenFX::FadeAlphaInOut(image, d, false, 0, nullptr, done);
       }},
      {"PopInPopOut",
       [&](float d, auto done) {
         return TweenFX::PopInPopOut(obj.GetTransform(), d, 0, 90, false, 1, done);
       }},
      {"AxisPulse",
       [&](float d, auto done) {
         return TweenFX::AxisPulse(obj, {1, 0, 0}, 1, d, done);
       }},
  };
  for (const auto& [name, make] : effects) {
    SCOPED_TRACE(name);
    for (float dt : {kSixteenth, 0.0f}) {
      // A zero duration ends within two steps, even with the clock paused.
      obj.GetTransform().SetLocalScale(Vec3(1));
      obj.GetTransform().SetLocalPosition(Vec3(0));
      Prime(dt);
      bool done = false;
      fx->StartRoutine(make(0, [&] { done = true; }));
      RunFrames(1, dt);
      EXPECT_TRUE(done) << "dt " << dt;
      EXPECT_TRUE(engine::IsFinite(obj.GetTransform().LocalScale()));
      EXPECT_TRUE(engine::IsFinite(obj.GetTransform().LocalPosition()));
    }
    image.color = Vec4(1);
    Prime(0);
    bool done = false;
    fx->StartRoutine(make(1, [&] { done = true; }));
    const Vec3 scale = obj.GetTransform().LocalScale();
    RunFrames(10, 0);
    EXPECT_FALSE(done);
    EXPECT_EQ(obj.GetTransform().LocalScale(), scale);
    fx->StopAllRoutines();
  }
}

TEST_F(TweenFxTest, StackPopInFromTheLeftStartsFromTheLastAndEndsAfterTheFirstsNudge) {
  ObjectList objs;
  std::vector<Vec3> rest;
  for (int i = 0; i < 4; ++i) {
    objs.emplace_back(Make("o" + std::to_string(i)));
    rest.push_back({100.0f * i, 10, 5});
  }
  Prime(kTwentieth);
  const double t0 = Rt().GetTime().now;
  auto done = Start(fx->XInOutStackAnimation(objs, rest, 300, true, true));
  ExpectNear(objs[1]->GetTransform().LocalPosition(), {-200, 10, 5});
  std::vector<double> startedAt(4, -1);
  double endedAt = -1;
  float maxKick = 0;
  for (int f = 0; f < 40; ++f) {
    for (int i = 0; i < 4; ++i)
      if (startedAt[i] < 0 && engine::Tween::IsTweening(*objs[i]))
        startedAt[i] = Rt().GetTime().now - t0;
    if (Rt().GetTime().now - t0 > 0.7 + 1e-3)
      maxKick = std::max(maxKick, -objs[0]->GetTransform().LocalPosition().x);
    if (endedAt < 0 && *done) endedAt = Rt().GetTime().now - t0;
    RunFrames(1, kTwentieth);
  }
  const std::vector<double> expected{0.3, 0.2, 0.1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(startedAt[i], expected[i], 1e-3) << "object " << i;
  // Object 0 arrives at 0.7 s and kicks out along -x for 0.1 s.
  EXPECT_GT(endedAt, 0.8 - 1e-3);
  EXPECT_LT(endedAt, 0.8 + 3 * kTwentieth);
  EXPECT_NEAR(maxKick, 50, 1e-3f);
  for (int i = 0; i < 4; ++i)
    ExpectNear(objs[i]->GetTransform().LocalPosition(), {100.0f * i, 10, 0});
}

TEST_F(TweenFxTest, StackDirectionsAndOrders) {
  struct Case {
    bool isPopIn, isFromLeft;
    int firstMoved;
    float endOffset;  // x of the end position relative to the resting one
  };
  const Case cases[] = {
      {true, true, 2, 0}, {true, false, 0, 0}, {false, true, 0, -300}, {false, false, 2, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "popIn " << c.isPopIn << " fromLeft " << c.isFromLeft);
    ObjectList objs;
    std::vector<Vec3> rest;
    for (int i = 0; i < 3; ++i) {
      objs.emplace_back(Make("o" + std::to_string(i)));
      rest.push_back({10.0f * i, 1, 0});
    }
    Prime(kTwentieth);
    auto done = Start(fx->XInOutStackAnimation(objs, rest, 300, c.isPopIn, c.isFromLeft));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(engine::Tween::IsTweening(*objs[i]), i == c.firstMoved) << "object " << i;
    RunFrames(30, kTwentieth);
    EXPECT_TRUE(*done);
    for (int i = 0; i < 3; ++i)
      ExpectNear(objs[i]->GetTransform().LocalPosition(), {10.0f * i + c.endOffset, 1, 0});
  }
}

TEST_F(TweenFxTest, StackOfOneObjectEndsAfterItsArrival) {
  ObjectList objs{&Make("only")};
  Prime(kTwentieth);
  auto done = Start(fx->XInOutStackAnimation(objs, {{0, 0, 0}}, 100, false, true));
  RunFrames(12, kTwentieth);
  EXPECT_TRUE(*done);
  ExpectNear(objs[0]->GetTransform().LocalPosition(), {-100, 0, 0});
}

}  // namespace
}  // namespace plankrun
