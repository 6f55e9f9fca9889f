#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/runtime.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

struct Caller : Component {
  int calls = 0;
  int repeats = 0;
  std::vector<double> at;
  void Hit() {
    ++calls;
    at.push_back(Time::Now());
  }
  void Tick() { ++repeats; }
};

class ScheduleTest : public testing_support::HeadlessTest {};

TEST_F(ScheduleTest, InvokeRunsOnTheFirstFrameAtOrAfterItsTimeAndEachCallRuns) {
  auto& c = Rt().CreateObject("c").AddComponent<Caller>();
  c.Invoke(&Caller::Hit, 0.1f);
  c.Invoke(&Caller::Hit, 0.1f);  // twice scheduled, twice run
  RunFrames(5);                  // 0.083 s
  EXPECT_EQ(c.calls, 0);
  RunFrames(2);  // 0.1 and then 0.117: floating point decides which frame, never before 0.1
  EXPECT_EQ(c.calls, 2);
  for (double t : c.at) EXPECT_GE(t, 0.1 - 1e-9);
}

TEST_F(ScheduleTest, RepeatingCancelAndDeathWithTheComponent) {
  auto& obj = Rt().CreateObject("c");
  auto& c = obj.AddComponent<Caller>();
  c.InvokeRepeating(&Caller::Tick, 0.0f, 0.1f);
  c.Invoke(&Caller::Hit, 0.05f);
  c.CancelInvoke(&Caller::Hit);
  EXPECT_TRUE(c.IsInvoking(&Caller::Tick));
  EXPECT_FALSE(c.IsInvoking(&Caller::Hit));
  RunFrames(60);  // one second: ticks at 0, 0.1, ... 0.9 (and maybe 1.0)
  EXPECT_GE(c.repeats, 10);
  EXPECT_LE(c.repeats, 11);
  EXPECT_EQ(c.calls, 0);
  c.Invoke(&Caller::Hit, 0.1f);
  Rt().Destroy(obj);
  RunFrames(30);
  EXPECT_EQ(Rt().ScheduledCount(), 0u);
}

struct Guard {
  int* released;
  ~Guard() { ++*released; }
};

Routine WaitAndCount(int* steps, int* released) {
  Guard guard{released};
  ++*steps;  // first step runs inside StartRoutine
  co_await NextFrame{};
  ++*steps;
  co_await Seconds{0.5};
  ++*steps;
  co_await Seconds{10};
  ++*steps;
}

Routine Inner(int* steps) {
  co_await NextFrame{};
  ++*steps;
}

Routine Outer(int* steps, bool* flag) {
  co_await Inner(steps);
  ++*steps;
  co_await WaitUntil{[flag] { return *flag; }};
  ++*steps;
}

TEST_F(ScheduleTest, RoutineStepsAndRaiiWhenTheHostDies) {
  auto& host = Rt().CreateObject("host");
  auto& c = host.AddComponent<Caller>();
  int steps = 0, released = 0;
  c.StartRoutine(WaitAndCount(&steps, &released));
  EXPECT_EQ(steps, 1);
  RunFrames(1);
  EXPECT_EQ(steps, 2);
  RunFrames(29);
  EXPECT_EQ(steps, 2);
  RunFrames(2);
  EXPECT_EQ(steps, 3);
  Rt().Destroy(host);  // mid-wait
  RunFrames(1);
  EXPECT_EQ(released, 1) << "the routine's frame is destroyed with its host";
  EXPECT_EQ(steps, 3);
}

TEST_F(ScheduleTest, DeactivatingTheHostEndsItsRoutines) {
  auto& host = Rt().CreateObject("host");
  auto& c = host.AddComponent<Caller>();
  int steps = 0, released = 0;
  c.StartRoutine(WaitAndCount(&steps, &released));
  host.SetActive(false);
  EXPECT_EQ(released, 1);
  host.SetActive(true);
  RunFrames(5);
  EXPECT_EQ(steps, 1);
}

TEST_F(ScheduleTest, NestedRoutineAndCondition) {
  auto& c = Rt().CreateObject("host").AddComponent<Caller>();
  int steps = 0;
  bool flag = false;
  c.StartRoutine(Outer(&steps, &flag));
  EXPECT_EQ(steps, 0);
  RunFrames(1);
  EXPECT_EQ(steps, 2) << "the outer routine resumes in the frame its child ends";
  RunFrames(3);
  EXPECT_EQ(steps, 2);
  flag = true;
  RunFrames(1);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(Rt().RoutineCount(), 0u);
}

// Waits in a loop on a condition large enough that std::function keeps it on the heap; it
// reads the routine's own owning locals, which must survive every wait and be released once.
Routine WaitInALoop(std::shared_ptr<int> token, const int* gate, std::vector<std::string>* seen) {
  std::string name = "a name longer than the small-string buffer";
  for (int i = 1; i <= 4; ++i) {
    std::string label = "step " + std::to_string(i) + " of a loop, past the small buffer";
    co_await WaitUntil{[&token, &name, &label, &i, gate] {
      return *gate >= i && *token == 7 && !name.empty() && !label.empty();
    }};
    seen->push_back(label + " / " + std::to_string(token.use_count()));
  }
}

TEST_F(ScheduleTest, WaitUntilInALoopResumesOnceEachTimeAndReleasesOnce) {
  auto token = std::make_shared<int>(7);
  auto owning = [name = std::string("owned")] { return !name.empty(); };
  static_assert(!std::is_constructible_v<WaitUntil, decltype(owning)>,
                "an owning capture would be released twice; the frame outlives the wait anyway");
  int gate = 0;
  std::vector<std::string> seen;
  auto& c = Rt().CreateObject("host").AddComponent<Caller>();
  c.StartRoutine(WaitInALoop(token, &gate, &seen));
  RunFrames(2);
  EXPECT_TRUE(seen.empty());
  for (int g = 1; g <= 4; ++g) {
    gate = g;
    RunFrames(2);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(g));
    EXPECT_EQ(seen.back(), "step " + std::to_string(g) + " of a loop, past the small buffer / 2");
  }
  EXPECT_EQ(Rt().RoutineCount(), 0u);
  EXPECT_EQ(token.use_count(), 1);

  // The host dies while the routine waits: the frame and the condition go exactly once.
  gate = 0;
  auto& host = Rt().CreateObject("host2");
  host.AddComponent<Caller>().StartRoutine(WaitInALoop(token, &gate, &seen));
  gate = 2;
  RunFrames(1);
  EXPECT_EQ(seen.size(), 6u);
  Rt().Destroy(host);
  RunFrames(1);
  EXPECT_EQ(token.use_count(), 1);
}

struct Stepper : Component {
  int steps = 0;
  void OnPhysicsStep() override { ++steps; }
};

TEST_F(ScheduleTest, PhysicsStepsFollowTheAccumulatorAndTimeScale) {
  auto& s = Rt().CreateObject("s").AddComponent<Stepper>();
  RunFrames(1, 0.0f);  // start
  RunFrames(60);       // one second: 50 steps of 0.02 s
  EXPECT_NEAR(s.steps, 50, 1);
  Rt().SetTimeScale(0);
  RunFrames(60);
  EXPECT_NEAR(s.steps, 50, 1) << "no time passes at scale 0";
}

struct Ordered : Component {
  std::vector<int>* log = nullptr;
  int id = 0;
  void Note() { log->push_back(id); }
  void NoteAndStop() {
    log->push_back(id);
    CancelInvoke(&Ordered::NoteAndStop);
  }
};

TEST_F(ScheduleTest, EqualDueTimesRunInSchedulingOrderAndARepeatingCallCanCancelItself) {
  std::vector<int> log;
  auto& a = Rt().CreateObject("a").AddComponent<Ordered>();
  auto& b = Rt().CreateObject("b").AddComponent<Ordered>();
  a.log = b.log = &log;
  a.id = 1;
  b.id = 2;
  b.Invoke(&Ordered::Note, 0.05f);
  a.Invoke(&Ordered::Note, 0.05f);
  b.Invoke(&Ordered::Note, 0.05f);
  a.Invoke(&Ordered::Note, 0.01f);  // earlier due time first, whatever the scheduling order
  a.InvokeRepeating(&Ordered::NoteAndStop, 0.2f, 0.01f);
  RunFrames(30);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 1, 2, 1}));
  EXPECT_FALSE(a.IsInvoking());
}

}  // namespace
