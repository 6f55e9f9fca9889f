#include "engine/audio/audio_source.h"

#include <vector>

#include "engine/audio/audio_system.h"
#include "tests/support/headless.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

std::shared_ptr<const AudioClip> Silence(double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * AudioClip::kRate44100);
  return AudioClip::FromSamples(std::vector<float>(frames), 1, AudioClip::kRate44100, "silence");
}

class AudioSourceTest : public testing_support::HeadlessTest {
 protected:
  AudioSourceTest() : audio(Rt().AddSubsystem(std::make_unique<AudioSystem>())) {}

  // Built in a scope so OnEnable sees the fields, as a scene builder sets them.
  AudioSource& MakeSource(double seconds, bool loop, bool playOnEnable) {
    engine::Runtime::BuildScope scope(Rt());
    auto& source = Rt().CreateObject("speaker").AddComponent<AudioSource>();
    source.clip = Silence(seconds);
    source.loop = loop;
    source.playOnEnable = playOnEnable;
    return source;
  }

  AudioSystem& audio;
};

// A 0.5 s clip at 60 frames per second lasts 30 frames.
TEST_F(AudioSourceTest, NullBackendKeepsTimeFromFrames) {
  struct Case {
    const char* name;
    bool loop;
    float timeScale;
    int frames;
    bool playing;
  };
  const Case cases[] = {
      {"one frame short of the end", false, 1, 29, true},
      {"at the end", false, 1, 30, false},
      {"a looped clip keeps playing", true, 1, 95, true},
      {"a paused game does not hold the sound", false, 0, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rt().SetTimeScale(c.timeScale);
    AudioSource& source = MakeSource(0.5, c.loop, false);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    RunFrames(c.frames);
    EXPECT_EQ(source.IsPlaying(), c.playing);
    if (c.loop) {
      EXPECT_NEAR(source.Time(), 95.0 / 60 - 1.5, 1e-4);  // wrapped three times
    }
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
  }
  EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST_F(AudioSourceTest, EnablingAndDisabling) {
  AudioSource& music = MakeSource(10, true, true);
  EXPECT_TRUE(music.IsPlaying()) << "plays when enabled";
  RunFrames(30);
  music.SetEnabled(false);
  EXPECT_FALSE(music.IsPlaying());
  music.Play();
  EXPECT_FALSE(music.IsPlaying()) << "a disabled source does not play";
  music.SetEnabled(true);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(music.Time(), 0) << "starts over";

  music.Object().SetActive(false);
  EXPECT_FALSE(music.IsPlaying());
  music.Object().SetActive(true);
  EXPECT_TRUE(music.IsPlaying());

  AudioSource& click = MakeSource(0.1, false, false);
  EXPECT_FALSE(click.IsPlaying()) << "no playOnEnable, no sound until asked";
  click.Play();
  EXPECT_EQ(audio.PlayingCount(), 2);
  engine::Destroy(click.Object());
  RunFrames(1);
  EXPECT_EQ(audio.PlayingCount(), 1) << "a destroyed source frees its voice";
}

TEST_F(AudioSourceTest, PlayRestartsAndMuteKeepsTime) {
  AudioSource& source = MakeSource(1, false, false);
  source.Play();
  RunFrames(30);
  source.Play();
  EXPECT_EQ(source.Time(), 0);
  source.mute = true;
  source.volume = 0.2f;
  RunFrames(59);
  EXPECT_TRUE(source.IsPlaying()) << "muted, but still running";
  RunFrames(1);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST_F(AudioSourceTest, WithoutClipNothingPlays) {
  AudioSource& empty = MakeSource(1, false, true);
  empty.clip = nullptr;
  empty.Play();
  EXPECT_FALSE(empty.IsPlaying());
  EXPECT_EQ(audio.PlayingCount(), 0) << "Play stops the sound from before the clip went";
}

TEST(AudioSourceWithoutSystem, NeverPlays) {
  engine::Runtime bare;
  auto& source = bare.CreateObject().AddComponent<AudioSource>();
  source.clip = Silence(1);
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  bare.Frame(1.0f / 60);
}

TEST_F(AudioSourceTest, RunningOutOfVoicesIsLoggedNotFatal) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i <= AudioSystem::kMaxVoices; ++i) {
    sources.push_back(&MakeSource(1, false, false));
    sources.back()->Play();
  }
  EXPECT_EQ(audio.PlayingCount(), AudioSystem::kMaxVoices);
  EXPECT_FALSE(sources.back()->IsPlaying());
  EXPECT_TRUE(log.Contains("voices busy"));
}

}  // namespace

namespace {

class PauseRecorder : public engine::NullAudioBackend {
 public:
  explicit PauseRecorder(std::vector<bool>& calls) : calls_(calls) {}
  void SetPaused(bool paused) override { calls_.push_back(paused); }

 private:
  std::vector<bool>& calls_;
};

class AudioPauseTest : public testing_support::HeadlessTest {
 protected:
  AudioPauseTest()
      : audio(Rt().AddSubsystem(
            std::make_unique<AudioSystem>(std::make_unique<PauseRecorder>(calls)))) {}
  std::vector<bool> calls;
  AudioSystem& audio;
};

TEST_F(AudioPauseTest, SilencesTheDeviceAndHoldsEveryVoiceWhereItWas) {
  const auto once = audio.Play(Silence(0.5), false, 1);
  const auto loop = audio.Play(Silence(0.25), true, 1);
  RunFrames(12);  // 0.2 s in
  audio.SetPaused(true);
  audio.SetPaused(true);
  RunFrames(120);  // two seconds that the sound does not live through
  EXPECT_TRUE(audio.IsPlaying(once));
  EXPECT_NEAR(audio.Position(once), 0.2, 1e-4);
  EXPECT_NEAR(audio.Position(loop), 0.2, 1e-4);

  audio.SetPaused(false);
  RunFrames(18);  // the clip ends where it would have without the pause
  EXPECT_FALSE(audio.IsPlaying(once));
  EXPECT_TRUE(audio.IsPlaying(loop));
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
