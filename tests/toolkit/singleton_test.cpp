// The singleton bases: scene singletons are found, never made, and cached while they live.
#include "toolkit/singleton.h"

#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace plankrun {
namespace {

class Service : public Singleton<Service> {
 public:
  int id = 0;
};

// Another type, so one cache cannot stand in for the other.
class OtherService : public Singleton<OtherService> {};

class Counter : public NonMonoSingleton<Counter> {
 public:
  Counter() { ++constructed; }
  static inline int constructed = 0;
  int value = 0;
};

class SingletonTest : public testing_support::HeadlessTest {
 protected:
  Service& Make(int id, bool active = true) {
    engine::SceneObject& o = Rt().CreateObject("Service" + std::to_string(id));
    auto& s = o.AddComponent<Service>();
    s.id = id;
    o.SetActive(active);
    return s;
  }
};

TEST_F(SingletonTest, NothingLoadedGivesNullEveryTimeUntilOneIs) {
  const std::size_t objects = Rt().ObjectCount();
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(Rt().ObjectCount(), objects) << "the base never creates one";
  Service& s = Make(1);
  EXPECT_EQ(Service::Instance(), &s);
  EXPECT_EQ(OtherService::Instance(), nullptr);
}

TEST_F(SingletonTest, InactiveObjectsAreNotFound) {
  Service& hidden = Make(1, false);
  EXPECT_EQ(Service::Instance(), nullptr);
  hidden.Object().SetActive(true);
  EXPECT_EQ(Service::Instance(), &hidden);
}

TEST_F(SingletonTest, FirstFoundStaysCachedWhileItLives) {
  Service& first = Make(1);
  Service& second = Make(2);
  ASSERT_EQ(Service::Instance(), &first);
  // Cached, not searched again: even once its object is inactive, the live first one stays.
  first.Object().SetActive(false);
  EXPECT_EQ(Service::Instance(), &first);
  EXPECT_EQ(Service::Instance(), &first);
  EXPECT_TRUE(second.IsAlive()) << "the base never destroys a second instance";
  EXPECT_FALSE(second.Object().IsDestroyed());

  Rt().Destroy(first.Object());
  RunFrames(1);
  EXPECT_EQ(Service::Instance(), &second) << "found again once the cached one died";
}

TEST_F(SingletonTest, NextSceneIsFoundAfterTheCachedOnesSceneIsUnloaded) {
  Rt().RegisterScene(
      2, "A", [](engine::Runtime& rt) { rt.CreateObject("A").AddComponent<Service>().id = 1; });
  Rt().RegisterScene(
      3, "B", [](engine::Runtime& rt) { rt.CreateObject("B").AddComponent<Service>().id = 2; });
  ASSERT_TRUE(Rt().LoadSceneNow(2));
  ASSERT_NE(Service::Instance(), nullptr);
  EXPECT_EQ(Service::Instance()->id, 1);
  ASSERT_TRUE(Rt().LoadScene(3));
  RunFrames(1);
  ASSERT_NE(Service::Instance(), nullptr);
  EXPECT_EQ(Service::Instance()->id, 2);
  EXPECT_EQ(Rt().FindAllActive<Service>().size(), 1u);
}

TEST_F(SingletonTest, SurvivorIsKeptAcrossALoadWithoutASecondSearch) {
  Rt().RegisterScene(2, "A", [](engine::Runtime& rt) {
    engine::SceneObject& o = rt.CreateObject("Kept");
    o.AddComponent<Service>().id = 1;
    rt.DontDestroyOnLoad(o);
  });
  Rt().RegisterScene(
      3, "B", [](engine::Runtime& rt) { rt.CreateObject("B").AddComponent<Service>().id = 2; });
  ASSERT_TRUE(Rt().LoadSceneNow(2));
  Service* kept = Service::Instance();
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(Rt().LoadSceneNow(3));
  EXPECT_EQ(Service::Instance(), kept) << "still alive, so still the cached one";
  EXPECT_EQ(Rt().FindAllActive<Service>().size(), 2u);
}

TEST(NonMonoSingletonTest, MadeOnFirstUseAndTheSameEverAfter) {
  Counter& a = Counter::Instance();
  Counter& b = Counter::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(Counter::constructed, 1) << "made once for the whole process";
  a.value = 5;
  EXPECT_EQ(Counter::Instance().value, 5);
}

}  // namespace
}  // namespace plankrun
