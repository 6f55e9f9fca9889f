#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Mixer;
using engine::MixerCommand;

constexpr int kRate = 48000;

class MixerTest : public ::testing::Test {
 protected:
  void Send(MixerCommand c) {
    c.seq = ++seq;
    ASSERT_TRUE(mixer.Submit(c));
  }
  void Play(int voice, const std::vector<float>& samples, int channels, bool loop, float gain,
            int rate = kRate) {
    MixerCommand c;
    c.type = MixerCommand::Type::Play;
    c.voice = static_cast<std::uint8_t>(voice);
    c.samples = samples.data();
    c.channels = static_cast<std::uint8_t>(channels);
    c.frames = static_cast<std::uint32_t>(samples.size() / channels);
    c.sampleRate = static_cast<std::uint32_t>(rate);
    c.loop = loop;
    c.gain = gain;
    Send(c);
  }
  void Simple(MixerCommand::Type type, int voice, float gain = 0, bool loop = false) {
    MixerCommand c;
    c.type = type;
    c.voice = static_cast<std::uint8_t>(voice);
    c.gain = gain;
    c.loop = loop;
    Send(c);
  }
  // Interleaved stereo.
  std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
    mixer.Render(out.data(), frames);
    return out;
  }

  Mixer mixer{kRate};
  std::uint64_t seq = 0;
};

TEST_F(MixerTest, MixesVoicesWithGainAndEndsOneShots) {
  const std::vector<float> half(10, 0.5f);
  const std::vector<float> stereo = {0.2f, -0.2f, 0.2f, -0.2f, 0.2f, -0.2f, 0.2f, -0.2f};
  Play(0, half, 1, false, 0.5f);
  Play(3, stereo, 2, true, 1.0f);
  const auto out = Render(16);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const float mono = i < 10 ? 0.25f : 0.0f;  // the one-shot is over after its 10 frames
    EXPECT_NEAR(out[2 * i], mono + 0.2f, 1e-6);
    EXPECT_NEAR(out[2 * i + 1], mono - 0.2f, 1e-6);
  }
  EXPECT_EQ(mixer.ProcessedSeq(), seq);

  Simple(MixerCommand::Type::Stop, 3);
  for (float s : Render(8)) EXPECT_EQ(s, 0.0f);
}

TEST_F(MixerTest, ClampsTheSum) {
  const std::vector<float> loud(64, 0.9f);
  Play(0, loud, 1, false, 1);
  Play(1, loud, 1, false, 1);
  for (float s : Render(32)) EXPECT_EQ(s, 1.0f);
}

TEST_F(MixerTest, ResamplesToTheOutputRate) {
  // 441 frames at 44100 Hz are 10 ms, which is 480 frames at 48000 Hz.
  const std::vector<float> ramp = [] {
    std::vector<float> r(441);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<float>(i) / 441.0f;
    return r;
  }();
  Play(0, ramp, 1, false, 1, 44100);
  const auto out = Render(500);
  int sounding = 0;
  for (int i = 1; i < 500; ++i) sounding += out[2 * i] != 0.0f ? 1 : 0;
  EXPECT_NEAR(sounding + 1, 480, 1);
  EXPECT_NEAR(out[2 * 240], 0.5f, 0.01f);  // halfway through the ramp at half the time
}

TEST_F(MixerTest, GainChangesGlideOverOneBlock) {
  const std::vector<float> one(1000, 1.0f);
  Play(0, one, 1, true, 1);
  Render(10);
  Simple(MixerCommand::Type::SetGain, 0, 0);
  const auto glide = Render(10);
  EXPECT_GT(glide[0], 0.5f);
  EXPECT_NEAR(glide[18], 0.0f, 1e-6);
  for (int i = 1; i < 10; ++i) EXPECT_LT(glide[2 * i], glide[2 * i - 2]);
  for (float s : Render(10)) EXPECT_EQ(s, 0.0f);
}

TEST_F(MixerTest, LoopWrapsAndCanBeTurnedOff) {
  const std::vector<float> clip = {0.1f, 0.2f, 0.3f, 0.4f};
  Play(0, clip, 1, true, 1);
  const auto looped = Render(6);
  EXPECT_NEAR(looped[8], 0.1f, 1e-6);  // frame 4 is frame 0 again
  EXPECT_NEAR(looped[10], 0.2f, 1e-6);
  Simple(MixerCommand::Type::SetLoop, 0, 0, false);
  const auto last = Render(4);
  EXPECT_NEAR(last[0], 0.3f, 1e-6);
  EXPECT_NEAR(last[2], 0.4f, 1e-6);
  EXPECT_EQ(last[4], 0.0f);
}

TEST_F(MixerTest, RefusesCommandsWhenTheRingIsFull) {
  std::size_t taken = 0;
  MixerCommand c;
  c.type = MixerCommand::Type::SetGain;
  while (true) {
    c.seq = ++seq;
    if (!mixer.Submit(c)) break;
    ++taken;
  }
  EXPECT_EQ(taken, Mixer::kCommandCapacity);
  Render(1);
  EXPECT_EQ(mixer.ProcessedSeq(), seq - 1);  // the refused one was never applied
}

}  // namespace
