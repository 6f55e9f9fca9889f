// The boot, the fade between scenes and the objects that outlive them, on the real scenes.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "flow/game_loader.h"
#include "flow/scene_transition_handler.h"
#include "scenes/scene_fader.h"
#include "scenes/services.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

using FlowTest = LevelTest;

constexpr int kFadeFrames = static_cast<int>(kFadeSeconds / 0.02f) + 2;  // at one step a frame

SceneTransitionHandler& Fader() {
  SceneTransitionHandler* handler = SceneTransitionHandler::Instance.Get();
  EXPECT_NE(handler, nullptr);
  return *handler;
}

TEST_F(FlowTest, BootShowsForTwoSecondsThenLoadsTheMainMenu) {
  ASSERT_TRUE(Rt().LoadSceneNow(0));
  ASSERT_NE(Rt().FindByName("GameTitle"), nullptr) << "the boot scene shows the game's name";
  const double start = Rt().GetTime().now;
  ASSERT_TRUE(StepUntil([&] { return Rt().ActiveSceneIndex() != 0; }, 200));
  EXPECT_EQ(Rt().ActiveSceneName(), GameLoader::kMainMenuScene);
  // Two seconds, as the player sees it; not whatever the constant happens to say.
  EXPECT_GE(Rt().GetTime().now - start, 2.0);
  EXPECT_LT(Rt().GetTime().now - start, 2.1);
  EXPECT_EQ(Count("fade_in"), 0) << "the boot does not fade";
  EXPECT_EQ(Events("survivors").back()["names"], "AdNetwork,SceneFader,Services");
}

struct Request {
  const char* name;
  int sceneNum;
  const char* sceneKey;
  int loads;  // the build index that loads; -1: nothing loads
};

class FadeRequest : public FlowTest, public ::testing::WithParamInterface<Request> {};

TEST_P(FadeRequest, LoadsByIndexFromOneAndByNameOtherwise) {
  const Request& r = GetParam();
  LoadLevel(1, {}, 3);
  Step();
  const int loadsBefore = Count("scene_loaded");
  Fader().FadeIn(r.sceneNum, r.sceneKey);
  Step(2);
  EXPECT_EQ(Count("scene_loaded"), loadsBefore) << "nothing loads before the screen is covered";
  EXPECT_TRUE(Rt().FindByName("FadeCover")) << "the cover is on its way";
  Step(kFadeFrames);
  if (r.loads < 0) {
    EXPECT_EQ(Count("scene_loaded"), loadsBefore);
    EXPECT_EQ(Rt().ActiveSceneIndex(), 3);
  } else {
    EXPECT_EQ(Count("scene_loaded"), loadsBefore + 1);
    EXPECT_EQ(Rt().ActiveSceneIndex(), r.loads);
  }
  Step(kFadeFrames);
  EXPECT_EQ(Rt().FindByName("FadeCover"), nullptr) << "the new scene is revealed";
  EXPECT_EQ(Count("scene_loaded"), loadsBefore + (r.loads < 0 ? 0 : 1)) << "one request, one load";
  ASSERT_EQ(Count("fade_in"), 1);
  EXPECT_EQ(Events("fade_in")[0]["scene_num"], r.sceneNum);
  EXPECT_EQ(Events("fade_in")[0]["scene_key"], r.sceneKey);
}

INSTANTIATE_TEST_SUITE_P(Flow, FadeRequest,
                         ::testing::Values(Request{"IndexWinsOverName", 1, "Meadow Morning", 1},
                                           Request{"ZeroGoesByName", 0, "Meadow Morning", 2},
                                           Request{"NegativeGoesByName", -1, "Meadow Morning", 2},
                                           Request{"NoNameLoadsNothing", 0, "", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, ASecondRequestBeforeTheLoadReplacesTheFirst) {
  LoadLevel();
  Step();
  Fader().FadeIn(1);
  Step(3);
  Fader().FadeIn(4);
  Step(3 * kFadeFrames);
  EXPECT_EQ(Rt().ActiveSceneIndex(), 4);
  EXPECT_EQ(Count("scene_loaded"), 2) << "the level, then the one request that stood";
}

TEST_F(FlowTest, ASecondHandlerRemovesItselfAndChangesKeepGoingThroughTheFirst) {
  LoadLevel();
  SceneTransitionHandler* first = &Fader();
  {
    engine::Runtime::BuildScope build(Rt());
    BuildSceneFader(Rt());
  }
  Step();
  EXPECT_EQ(SceneTransitionHandler::Instance.Get(), first);
  EXPECT_EQ(Rt().FindAllActive<SceneTransitionHandler>().size(), 1u);
  Fader().FadeIn(1);
  Step(kFadeFrames);
  EXPECT_EQ(Rt().ActiveSceneIndex(), 1);
}

TEST_F(FlowTest, TheServicesOutliveEverySceneChange) {
  ASSERT_TRUE(Rt().LoadSceneNow(0));
  engine::Ref<engine::SceneObject> services = Rt().FindByName(kServicesName);
  ASSERT_TRUE(services);
  ASSERT_TRUE(StepUntil([&] { return Rt().ActiveSceneIndex() == 1; }, 200));
  for (int target : {2, 1, 5, 5, 1}) {
    Fader().FadeIn(target);
    Step(kFadeFrames);
    ASSERT_EQ(Rt().ActiveSceneIndex(), target);
    EXPECT_TRUE(services) << "after loading " << target;
    EXPECT_EQ(Rt().FindByName(kServicesName), services.Get()) << "one services object";
  }
  for (const auto& line : Events("survivors"))
    EXPECT_EQ(line["names"], "AdNetwork,SceneFader,Services");
  EXPECT_EQ(Count("survivors"), Count("scene_loaded"));
}

}  // namespace
}  // namespace plankrun
