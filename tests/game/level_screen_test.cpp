// The level's own screen: its music and the retry on the game-over panel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

TEST_F(LevelTest, MusicLoopsOnceItsClipIsMade) {
  LoadLevel();
  auto* music = Rt().FindFirstActive<engine::AudioSource>();
  ASSERT_NE(music, nullptr);
  // The loop is synthesised on a worker thread: the level runs meanwhile, silent.
  const bool started = RunUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return music->IsPlaying();
      },
      3000);
  ASSERT_TRUE(started);
  EXPECT_TRUE(music->loop);
  Step(120);
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(LevelTest, RetryOnTheGameOverPanelStartsTheLevelAgain) {
  LoadLevel();
  StartRun();
  HoldSteps(3);  // far too short
  ASSERT_TRUE(StepUntil([] { return LevelHandler::IsGameOver; }, 600));
  Step(2);
  auto* retry = Rt().FindFirstActive<engine::Button>();
  ASSERT_NE(retry, nullptr) << "the game-over panel shows its retry";
  const auto corners = retry->Object().GetTransformAs<engine::RectTransform>()->GetWorldCorners();
  const engine::Vec2 centre((corners[0].x + corners[2].x) * 0.5f,
                            (corners[0].y + corners[2].y) * 0.5f);
  const int loads = Count("scene_loaded");
  const int retries = LevelHandler::retryCounts;
  TouchDown(0, centre);
  Step();
  TouchUp(0, centre);
  ASSERT_TRUE(StepUntil([&] { return Count("scene_loaded") == loads + 1; }, 10));
  EXPECT_EQ(Rt().ActiveSceneIndex(), kLevelIndex);
  EXPECT_EQ(LevelHandler::retryCounts, retries + 1);
  EXPECT_FALSE(LevelHandler::IsGameOver);
}

}  // namespace
}  // namespace plankrun
