#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

struct Marker : Component {
  int value = 0;
};

class SceneTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    Rt().RegisterScene(0, "Boot", [](Runtime& rt) {
      auto& keeper = rt.CreateObject("keeper");
      keeper.AddComponent<Marker>().value = 1;
      rt.DontDestroyOnLoad(keeper);
      rt.CreateObject("boot-only").tag = "Boot";
    });
    Rt().RegisterScene(1, "Menu", [](Runtime& rt) {
      auto& hidden = rt.CreateObject("hidden");
      hidden.AddComponent<Marker>().value = 2;
      hidden.tag = "Menu";
      hidden.SetActive(false);
      rt.CreateObject("shown").AddComponent<Marker>().value = 3;
    });
  }
};

TEST_F(SceneTest, LoadReplacesEverythingButSurvivorsAtTheEndOfTheFrame) {
  ASSERT_TRUE(Rt().LoadSceneNow("Boot"));
  EXPECT_EQ(Rt().ActiveSceneIndex(), 0);
  ASSERT_TRUE(Rt().LoadScene(1));
  EXPECT_NE(Rt().FindWithTag("Boot"), nullptr) << "a load waits for the end of the frame";
  RunFrames(1);
  EXPECT_EQ(Rt().ActiveSceneIndex(), 1);
  EXPECT_EQ(Rt().FindWithTag("Boot"), nullptr);
  EXPECT_NE(Rt().FindByName("keeper"), nullptr);
  EXPECT_EQ(Rt().RootObjects().size(), 3u);
}

TEST_F(SceneTest, FindSkipsInactiveObjects) {
  Rt().LoadSceneNow(1);
  ASSERT_NE(Rt().FindFirstActive<Marker>(), nullptr);
  EXPECT_EQ(Rt().FindFirstActive<Marker>()->value, 3);
  EXPECT_EQ(Rt().FindWithTag("Menu"), nullptr);
}

TEST_F(SceneTest, AsyncLoadCompletesOnALaterFrame) {
  Rt().LoadSceneNow(0);
  ASSERT_TRUE(Rt().LoadSceneAsync("Menu"));
  RunFrames(1);
  EXPECT_EQ(Rt().ActiveSceneIndex(), 0);
  RunFrames(1);
  EXPECT_EQ(Rt().ActiveSceneIndex(), 1);
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndLoadsNothing) {
  Rt().LoadSceneNow(0);
  EXPECT_FALSE(Rt().LoadScene(7));
  EXPECT_FALSE(Rt().LoadScene("Nowhere"));
  RunFrames(1);
  EXPECT_EQ(Rt().ActiveSceneIndex(), 0);
  EXPECT_NE(Rt().FindWithTag("Boot"), nullptr);
  EXPECT_EQ(log.Errors().size(), 2u);
}

struct Prefabbed : Component {
  float speed = 0;
  float speedAtCreate = -1;
  Vec3 positionAtCreate{0};
  void OnCreate() override {
    speedAtCreate = speed;
    positionAtCreate = GetTransform().Position();
  }
};

TEST_F(SceneTest, InstantiateDefersLifecycleUntilPlaced) {
  Prefab prefab{"thing", [](Runtime& rt) -> SceneObject& {
                  auto& root = rt.CreateObject("thing");
                  rt.CreateObject("part", &root.GetTransform()).AddComponent<Prefabbed>().speed = 4;
                  return root;
                }};
  auto& parent = Rt().CreateObject("parent");
  parent.GetTransform().SetLocalPosition({0, 1, 0});
  auto& copy = Rt().Instantiate(prefab, {0, -5, 12}, kIdentityRotation, &parent.GetTransform());
  auto* part = copy.GetComponentInChildren<Prefabbed>();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->speedAtCreate, 4);
  EXPECT_FLOAT_EQ(part->positionAtCreate.z, 12);
  EXPECT_FLOAT_EQ(part->positionAtCreate.y, -5) << "position is world, even under a parent";
}

}  // namespace
