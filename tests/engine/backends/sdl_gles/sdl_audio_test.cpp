// The SDL backend on SDL's dummy driver: a real device thread and callback, with no sound card.
#include <SDL.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/backends/sdl_gles/sdl_audio_backend.h"
#include "tests/support/headless.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

class SdlAudioTest : public testing_support::HeadlessTest {
 protected:
  ~SdlAudioTest() override { SDL_setenv("SDL_AUDIODRIVER", "", 1); }
  static void UseDriver(const char* name) { SDL_setenv("SDL_AUDIODRIVER", name, 1); }
};

TEST_F(SdlAudioTest, NoDeviceFallsBackToSilenceWithOneLogLine) {
  UseDriver("no-such-driver");
  auto system = AudioSystem::WithDevice(&engine::SdlAudioBackend::Open);
  EXPECT_EQ(system->Backend().Name(), "null");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("audio: no sound device"));
}

TEST_F(SdlAudioTest, DeviceThreadPlaysAndReleasesClips) {
  UseDriver("dummy");
  AudioSystem& audio = Rt().AddSubsystem(AudioSystem::WithDevice(&engine::SdlAudioBackend::Open));
  ASSERT_EQ(audio.Backend().Name(), "sdl") << "dummy driver missing from this SDL build";
  auto& backend = static_cast<engine::SdlAudioBackend&>(audio.Backend());
  EXPECT_GT(backend.OutputRate(), 0);

  auto& source = Rt().CreateObject().AddComponent<AudioSource>();
  source.clip = AudioClip::FromSamples(std::vector<float>(4410, 0.1f), 1, AudioClip::kRate44100);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  // The same timing as the null backend: 0.1 s is 6 frames at 60 per second.
  RunFrames(5);
  EXPECT_TRUE(source.IsPlaying());
  RunFrames(1);
  EXPECT_FALSE(source.IsPlaying());

  // The clip stays alive until the device thread confirms it has let go.
  source.clip.reset();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (backend.RetainedClipCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(backend.RetainedClipCount(), 0u);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SdlAudioTest, ManyCommandsInOneFrameAreNotLost) {
  UseDriver("dummy");
  AudioSystem& audio = Rt().AddSubsystem(AudioSystem::WithDevice(&engine::SdlAudioBackend::Open));
  ASSERT_EQ(audio.Backend().Name(), "sdl");
  auto& backend = static_cast<engine::SdlAudioBackend&>(audio.Backend());
  auto clip = AudioClip::FromSamples(std::vector<float>(441, 0.1f), 1, AudioClip::kRate44100);
  // Far more than the command ring holds: the rest waits and goes on later frames.
  for (int i = 0; i < 1000; ++i) audio.Stop(audio.Play(clip, true, 0.5f));
  clip.reset();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (backend.RetainedClipCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(backend.RetainedClipCount(), 0u);
  EXPECT_EQ(audio.PlayingCount(), 0);
}

// Start-up does not wait for the device: sound starts silent and moves to the device once it is
// open, or stays silent with one line when there is none.
TEST_F(SdlAudioTest, DeviceOpenedInTheBackgroundTakesOverPlayingSounds) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    log.Clear();
    UseDriver(driver);
    auto system = AudioSystem::WithDeviceOpenedInBackground(&engine::SdlAudioBackend::Open);
    AudioSystem& audio = *system;
    const auto clip =
        AudioClip::FromSamples(std::vector<float>(44100, 0.1f), 1, AudioClip::kRate44100);
    const engine::VoiceHandle music = audio.Play(clip, true, 0.5f);
    EXPECT_EQ(audio.Backend().Name(), "null");
    const bool expectDevice = std::string(driver) == "dummy";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio.Backend().Name() == "null" && std::chrono::steady_clock::now() < deadline &&
           !(log.Contains("no sound device"))) {
      audio.PollInput();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(audio.Backend().Name(), expectDevice ? "sdl" : "null");
    EXPECT_TRUE(audio.IsPlaying(music));
    EXPECT_EQ(log.Contains("audio: no sound device"), !expectDevice);
    if (expectDevice) {
      auto& backend = static_cast<engine::SdlAudioBackend&>(audio.Backend());
      EXPECT_EQ(backend.RetainedClipCount(), 1u) << "the looping music moved to the device";
    }
  }
}

}  // namespace
