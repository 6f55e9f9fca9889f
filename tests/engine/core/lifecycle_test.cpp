#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

struct Recorder : Component {
  std::string id;
  int configured = 0;  // set by the builder; OnCreate must already see it
  int seenAtCreate = -1;
  void OnCreate() override {
    seenAtCreate = configured;
    g_calls.push_back(id + ".create");
  }
  void OnEnable() override { g_calls.push_back(id + ".enable"); }
  void OnStart() override { g_calls.push_back(id + ".start"); }
  void OnUpdate() override { g_calls.push_back(id + ".update"); }
  void OnDisable() override { g_calls.push_back(id + ".disable"); }
  void OnDestroy() override { g_calls.push_back(id + ".destroy"); }
};

// Spawns another recorder during its first update.
struct Spawner : Component {
  bool spawned = false;
  void OnUpdate() override {
    if (spawned) return;
    spawned = true;
    Runtime::BuildScope build(GetRuntime());
    auto& r = GetRuntime().CreateObject("late").AddComponent<Recorder>();
    r.id = "late";
  }
};

class LifecycleTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override { g_calls.clear(); }
};

TEST_F(LifecycleTest, BuilderFieldsAreSetBeforeCreateAndStartsRunInCreationOrder) {
  Rt().RegisterScene(0, "Test", [](Runtime& rt) {
    for (int i = 0; i < 3; ++i) {
      auto& r = rt.CreateObject("o" + std::to_string(i)).AddComponent<Recorder>();
      r.id = "r" + std::to_string(i);
      r.configured = 10 + i;
      EXPECT_TRUE(g_calls.empty()) << "lifecycle ran inside the build";
    }
  });
  ASSERT_TRUE(Rt().LoadSceneNow(0));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r0.create", "r0.enable", "r1.create", "r1.enable",
                                               "r2.create", "r2.enable"}));
  for (auto* r : Rt().FindAllActive<Recorder>()) EXPECT_EQ(r->seenAtCreate, r->configured);
  g_calls.clear();
  RunFrames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r0.start", "r1.start", "r2.start", "r0.update",
                                               "r1.update", "r2.update"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringAFrameStartsOnTheNext) {
  Rt().CreateObject("spawner").AddComponent<Spawner>();
  RunFrames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.create", "late.enable"}));
  g_calls.clear();
  RunFrames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.start", "late.update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoEmpty) {
  auto& obj = Rt().CreateObject("victim");
  auto& child = Rt().CreateObject("child", &obj.GetTransform());
  auto& r = child.AddComponent<Recorder>();
  r.id = "c";
  Ref<SceneObject> ref(obj);
  Ref<Recorder> childRef(r);
  RunFrames(1);
  g_calls.clear();

  Rt().Destroy(obj);
  EXPECT_TRUE(ref) << "destroy must wait for the end of the frame";
  RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.update", "c.disable", "c.destroy"}));
}

TEST_F(LifecycleTest, TimedDestroyAndDestroyImmediate) {
  auto& a = Rt().CreateObject("a");
  auto& b = Rt().CreateObject("b");
  Ref<SceneObject> ra(a), rb(b);
  Rt().Destroy(a, 0.5f);
  Rt().DestroyImmediate(b);
  EXPECT_FALSE(rb);
  RunFrames(29);  // 0.483 s
  EXPECT_TRUE(ra);
  RunFrames(2);
  EXPECT_FALSE(ra);
}

TEST_F(LifecycleTest, SetActivePropagatesThroughTheHierarchy) {
  auto& root = Rt().CreateObject("root");
  auto& mid = Rt().CreateObject("mid", &root.GetTransform());
  auto& leaf = Rt().CreateObject("leaf", &mid.GetTransform());
  auto& r = leaf.AddComponent<Recorder>();
  r.id = "leaf";
  g_calls.clear();

  root.SetActive(false);
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  EXPECT_TRUE(leaf.ActiveSelf());
  mid.SetActive(false);
  root.SetActive(true);
  EXPECT_FALSE(leaf.ActiveInHierarchy()) << "mid is still inactive itself";
  mid.SetActive(true);
  EXPECT_TRUE(leaf.ActiveInHierarchy());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"leaf.disable", "leaf.enable"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
  SceneObject* menu = nullptr;
  Rt().RegisterScene(0, "Test", [&](Runtime& rt) {
    menu = &rt.CreateObject("menu");
    menu->AddComponent<Recorder>().id = "menu";
    menu->SetActive(false);
  });
  Rt().LoadSceneNow(0);
  RunFrames(2);
  EXPECT_TRUE(g_calls.empty());
  menu->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"menu.create", "menu.enable", "menu.start", "menu.update"}));
}

struct Target : Component {
  float last = 0;
  int pings = 0;
  void Ping() { ++pings; }
  void SetValue(float v) { last = v; }
  const MessageTable* Messages() const override {
    static const MessageTable table =
        MessageTable::For<Target>().Add("Ping", &Target::Ping).Add("SetValue", &Target::SetValue);
    return &table;
  }
};

TEST_F(LifecycleTest, MessagesByNameReachEveryComponentThatAnswers) {
  auto& obj = Rt().CreateObject("o");
  auto& a = obj.AddComponent<Target>();
  auto& b = obj.AddComponent<Target>();
  obj.AddComponent<Recorder>();
  EXPECT_EQ(obj.SendMessage("Ping"), 2);
  EXPECT_EQ(obj.SendMessage("SetValue", 2.5f), 2);
  EXPECT_EQ(obj.SendMessage("SetValue", 3), 2) << "an int reaches a float method";
  EXPECT_EQ(obj.SendMessage("SetValue", std::string("x")), 0) << "a string does not";
  EXPECT_EQ(obj.SendMessage("Missing"), 0);
  EXPECT_EQ(a.pings + b.pings, 2);
  EXPECT_FLOAT_EQ(b.last, 3.0f);
}

// A hook overridden in an intermediate class reaches the leaf; hooks keep creation order.
struct LateBase : Component {
  std::vector<int>* log = nullptr;
  int id = 0;
  void OnLateUpdate() override { log->push_back(id); }
};
struct LateLeaf : LateBase {};
struct Updater : Component {
  std::vector<int>* log = nullptr;
  void OnUpdate() override { log->push_back(0); }
};

TEST_F(LifecycleTest, HooksOverriddenInABaseClassRunInCreationOrderAndStopWithDestroy) {
  std::vector<int> log;
  auto& a = Rt().CreateObject("a").AddComponent<LateLeaf>();
  auto& u = Rt().CreateObject("u").AddComponent<Updater>();
  auto& bObj = Rt().CreateObject("b");
  auto& b = bObj.AddComponent<LateBase>();
  a.log = b.log = u.log = &log;
  a.id = 1;
  b.id = 2;
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
  Rt().Destroy(bObj);
  RunFrames(1);
  log.clear();
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
}

// Subsystems that log the hooks they override: in the type itself, in a base between it and
// Subsystem, and in a type derived from the one it was added as.
struct DrawLogger : Subsystem {
  std::vector<std::string>* log = nullptr;
  std::string id;
  void Draw() override { log->push_back(id + ".draw"); }
};
struct DrawAndPollLogger : DrawLogger {
  void PollInput() override { log->push_back(id + ".poll"); }
};
struct TweenLogger : DrawLogger {};
struct TweenLoggerDerived final : TweenLogger {
  void UpdateTweens(float) override { log->push_back(id + ".tweens"); }
};

TEST_F(LifecycleTest, SubsystemHooksRunWhereverTheyAreOverriddenInTheOrderTheyWereAdded) {
  std::vector<std::string> log;
  auto& a = Rt().AddSubsystem(std::make_unique<DrawAndPollLogger>());
  std::unique_ptr<TweenLogger> derived = std::make_unique<TweenLoggerDerived>();
  auto& b = Rt().AddSubsystem(std::move(derived));
  auto& c = Rt().AddSubsystem(std::make_unique<DrawLogger>());
  a.log = b.log = c.log = &log;
  a.id = "a";
  b.id = "b";
  c.id = "c";
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.poll", "b.tweens", "a.draw", "b.draw", "c.draw"}));
}

}  // namespace
