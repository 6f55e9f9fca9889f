// The level on a phone: a held plank when the system takes the finger, the background, and a
// low-memory warning.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/core/time.h"
#include "game/music_loops.h"
#include "scenes/track_layout.h"
#include "tests/game/level_fixture.h"

namespace plankrun {
namespace {

using engine::AppEvent;
using engine::ScriptEvent;

constexpr int kHeldSteps = 20;
constexpr int kAwayFrames = 150;               // three seconds of frames in the background
const engine::Vec2 kFingerAt{540.0f, 960.0f};  // where the fixture's finger goes down

struct EndCase {
  const char* name;
  std::vector<ScriptEvent> end;  // pushed on the frame the finger would lift
  int framesAway;                // frames between the end and the foreground (0: never away)
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class HeldPlankEnd : public LevelTest, public ::testing::WithParamInterface<EndCase> {
 protected:
  // Holds for kHeldSteps, ends the hold the case's way; returns the released length.
  float HoldAndEnd(const EndCase& c) {
    LoadLevel();
    StartRun();
    TouchDown();
    Step(kHeldSteps);
    const std::int64_t end = NextFrame();
    for (const ScriptEvent& e : c.end) Script().Push(end, e);
    if (c.framesAway > 0)
      Script().Push(end + c.framesAway, ScriptEvent::App(AppEvent::DidEnterForeground));
    EXPECT_TRUE(StepUntil([&] { return Count("plank_released") > 0; }, c.framesAway + 10));
    return Events("plank_released").front()["length"].get<float>();
  }
};

TEST_P(HeldPlankEnd, EndsItAsALiftWould) {
  const float released = HoldAndEnd(GetParam());
  // The same hold ended by a lift: kHeldSteps steps of growth from the starting length.
  EXPECT_NEAR(released, layout::kPlankStartLength + kHeldSteps * GrowthPerStep(), 1e-3f);
  WaitForOutcome();
  EXPECT_EQ(Count("plank_released"), 1);
  EXPECT_EQ(Count("jump"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, HeldPlankEnd,
    ::testing::Values(EndCase{"Lifted", {ScriptEvent::TouchUp(0, kFingerAt)}, 0},
                      EndCase{"CancelledByTheSystem", {ScriptEvent::TouchCancel(0)}, 0},
                      EndCase{"TakenByTheBackground",
                              {ScriptEvent::App(AppEvent::WillEnterBackground),
                               ScriptEvent::App(AppEvent::DidEnterBackground)},
                              kAwayFrames}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, TheBackgroundFreezesTheRunSilencesItAndSavesAndTheRunGoesOnFromThere) {
  LoadLevel();
  StartRun();
  HoldToReach(PillarZ(1) - HingeZ());
  Step(10);  // the plank is falling, the runner about to set off
  engine::AudioSystem& audio = *Rt().GetSubsystem<engine::AudioSystem>();
  engine::Transform& plank = ActivePlank()->GetTransform();
  const engine::Quat tilt = plank.Rotation();
  const double now = engine::Time::Now();

  Script().Push(NextFrame(), ScriptEvent::App(AppEvent::WillEnterBackground));
  Step(kAwayFrames);
  EXPECT_TRUE(audio.Paused());
  EXPECT_EQ(Count("plank_landed"), 0) << "nothing moved while away";
  EXPECT_EQ(plank.Rotation(), tilt);
  EXPECT_DOUBLE_EQ(engine::Time::Now(), now);
  EXPECT_EQ(std::filesystem::file_size(TempDir() / "prefs.sqlite-wal"), 0u);

  Script().Push(NextFrame(), ScriptEvent::App(AppEvent::WillEnterForeground));
  Script().Push(NextFrame() + 1, ScriptEvent::App(AppEvent::DidEnterForeground));
  Step(2);
  EXPECT_FALSE(audio.Paused());
  EXPECT_DOUBLE_EQ(engine::Time::Now(), now) << "the frame that comes back adds no time";
  Step();
  EXPECT_NEAR(engine::Time::Now(), now + kStep, 1e-6);
  ASSERT_TRUE(CrossToNextPillar() || Count("plank_landed") > 0);
  EXPECT_FALSE(Level().RunEnded());
}

TEST_F(LevelTest, LowMemoryDropsTheMusicNotPlayingAndItIsMadeAgainWhenAsked) {
  Rt().GetSubsystem<engine::AudioSystem>()->SetNeverAudible(false);  // music is made
  MusicLoops::Get(&engine::synth::MenuMusic).wait();
  LoadLevel();
  auto* music = Rt().FindFirstActive<engine::AudioSource>();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(RunUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return music->IsPlaying();
      },
      3000));

  Script().Push(NextFrame(), ScriptEvent::App(AppEvent::LowMemory));
  Step();
  EXPECT_EQ(MusicLoops::HeldCount(), 0u);
  EXPECT_TRUE(music->IsPlaying());
  // The level's loop still sounds, so asking again hands out that one rather than a copy.
  EXPECT_EQ(MusicLoops::Get(&engine::synth::LevelMusic).get(), music->clip);
  const auto menu = MusicLoops::Get(&engine::synth::MenuMusic).get();
  ASSERT_NE(menu, nullptr);
  EXPECT_GT(menu->Length(), 0.0);
}

}  // namespace
}  // namespace plankrun
