// The level screen: the game-over panel, best score, retry and exit, the instructions and the
// level's audio settings.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "flow/saved_data.h"
#include "game/level_audio_handler.h"
#include "game/level_ui_handler.h"
#include "game/music_loops.h"
#include "scenes/scene_fader.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

std::string TextOf(engine::Runtime& rt, const char* name) {
  engine::SceneObject* object = rt.FindByName(name);
  if (!object) return "<missing>";
  auto* label = object->GetComponent<engine::RichTextLabel>();
  return label ? std::string(label->Text()) : "<no label>";
}

TEST_F(LevelTest, MusicLoopsOnceItsClipIsMade) {
  // Installed headless, the audio can never sound; a device may come later.
  Rt().GetSubsystem<engine::AudioSystem>()->SetNeverAudible(false);
  LoadLevel();
  auto* music = Rt().FindByName("LevelMusic")->GetComponent<engine::AudioSource>();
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

TEST_F(LevelTest, AHeadlessLevelMakesNoMusic) {
  ASSERT_TRUE(Rt().GetSubsystem<engine::AudioSystem>()->NeverAudible());
  // The loops are kept for the whole process: what tests before this one made is let go first.
  MusicLoops::DropUnused();
  const std::size_t heldBefore = MusicLoops::HeldCount();
  LoadLevel();
  auto* music = Rt().FindByName("LevelMusic")->GetComponent<engine::AudioSource>();
  ASSERT_NE(music, nullptr);
  Step(10);
  EXPECT_EQ(MusicLoops::HeldCount(), heldBefore) << "no loop is being synthesised";
  EXPECT_EQ(music->clip, nullptr);
  EXPECT_FALSE(music->IsPlaying());
}

TEST_F(LevelTest, GameOverShowsThePanelWithTheScoreAndTheBest) {
  SaveInt(keys::kPlayerHighscore, 3);
  LoadLevel();
  StartRun();
  ASSERT_TRUE(CrossToNextPillar());
  HoldSteps(3);  // far too short
  ASSERT_TRUE(StepUntil([] { return LevelHandler::IsGameOver; }, 600));
  Step(2);
  EXPECT_NE(Rt().FindByName("GameOverMenu"), nullptr);
  EXPECT_EQ(Rt().FindByName("GamePlayUI"), nullptr) << "the in-play display goes";
  EXPECT_EQ(TextOf(Rt(), "GameOverScore"), "1");
  EXPECT_EQ(TextOf(Rt(), "BestScore"), "Best 3");
  EXPECT_NE(Rt().FindByName("RetryBtn"), nullptr);
  EXPECT_NE(Rt().FindByName("ExitLevelBtn"), nullptr);
}

struct BestCase {
  int stored;
  int score;
  int best;
};

class BestScore : public LevelTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestScore, IsStoredOnlyWhenBeaten) {
  const BestCase c = GetParam();
  SaveInt(keys::kPlayerHighscore, c.stored);
  LoadLevel();
  StartRun();
  Level().gameScore = c.score;
  Level().GameOver();
  EXPECT_EQ(LoadInt(keys::kPlayerHighscore), c.best);
  EXPECT_EQ(Count("best_score"), c.best != c.stored ? 1 : 0);
  EXPECT_EQ(TextOf(Rt(), "BestScore"), "Best " + std::to_string(c.best));
}

INSTANTIATE_TEST_SUITE_P(Level, BestScore,
                         ::testing::Values(BestCase{7, 7, 7}, BestCase{7, 8, 8}, BestCase{7, 6, 7},
                                           BestCase{0, 0, 0}));

TEST_F(LevelTest, RetryFadesAndStartsTheSameLevelAgain) {
  LoadLevel(1, {}, 4);
  StartRun();
  Level().GameOver();
  Step(2);
  const int loads = Count("scene_loaded");
  ASSERT_TRUE(Tap("RetryBtn"));
  EXPECT_EQ(LevelHandler::retryCounts, 1);
  EXPECT_EQ(Count("scene_loaded"), loads) << "the level waits for the fade";
  ASSERT_TRUE(StepUntil([&] { return Count("scene_loaded") == loads + 1; }, kFadeFrames));
  EXPECT_EQ(Rt().ActiveSceneIndex(), 4);
  EXPECT_FALSE(LevelHandler::IsGameOver);
  EXPECT_EQ(Level().gameScore, 0);
  ASSERT_EQ(Count("button"), 1);
  EXPECT_EQ(Events("button")[0]["name"], "RetryBtn");
  EXPECT_EQ(Events("fade_in")[0]["scene_num"], 4);
}

TEST_F(LevelTest, ExitFadesToTheMainMenuAndLeavesTheRunCounts) {
  LoadLevel();
  StartRun();
  LevelHandler::retryCounts = 3;
  Level().GameOver();
  Step(2);
  ASSERT_TRUE(Tap("ExitLevelBtn"));
  Step(kFadeFrames);
  EXPECT_EQ(Rt().ActiveSceneName(), "MainMenu");
  EXPECT_EQ(LevelHandler::retryCounts, 3);
  EXPECT_FALSE(LevelHandler::respawn);
}

TEST_F(LevelTest, InstructionsGoTenSecondsAfterTheStartEvenOnTheFirstPillar) {
  LoadLevel();
  StartRun();
  const double start = Rt().GetTime().now;
  ASSERT_NE(Rt().FindWithTag("Instruction"), nullptr);
  ASSERT_TRUE(StepUntil([&] { return Rt().FindWithTag("Instruction") == nullptr; }, 700));
  EXPECT_NEAR(Rt().GetTime().now - start, LevelUIHandler::kInstructionSeconds, 0.1);
  EXPECT_EQ(Count("arrived"), 1) << "the runner never left the first pillar";
}

struct AudioCase {
  int music;
  int sound;
  bool musicOn;
  bool clickPlays;
};

class AudioSettings : public LevelTest, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(AudioSettings, FollowTheStoredSwitches) {
  const AudioCase c = GetParam();
  SaveInt(keys::kMusicHandler, c.music);
  SaveInt(keys::kSoundHandler, c.sound);
  LoadLevel();
  StartRun();
  auto* music = Rt().FindByName("LevelMusic")->GetComponent<engine::AudioSource>();
  EXPECT_EQ(music->Enabled(), c.musicOn);
  Level().GameOver();
  Step(2);
  auto* click = Rt().FindByName("LevelScreen")->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(Tap("ExitLevelBtn"));
  EXPECT_EQ(click->IsPlaying(), c.clickPlays);
}

// Values other than 0 and 1 leave the sources as the scene made them: both on.
INSTANTIATE_TEST_SUITE_P(Level, AudioSettings,
                         ::testing::Values(AudioCase{0, 0, true, true},
                                           AudioCase{1, 0, false, true},
                                           AudioCase{0, 1, true, false},
                                           AudioCase{2, 1, true, false}));

}  // namespace
}  // namespace plankrun
