#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

namespace synth = engine::synth;

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}
// The biggest step from one sample to the next, optionally across the loop point.
float BiggestStep(const std::vector<float>& s, bool acrossLoop) {
  if (acrossLoop) return std::fabs(s.front() - s.back());
  float step = 0;
  for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
  return step;
}

TEST(Synth, ToneFollowsItsEnvelope) {
  synth::Tone tone;
  tone.frequency = 441;  // 100 samples per cycle
  tone.hold = 0.1f;
  tone.envelope = {0.01f, 0.02f, 0.5f, 0.05f};
  const auto s = synth::RenderTone(tone);
  ASSERT_EQ(s.size(), static_cast<std::size_t>(0.15 * synth::kSampleRate));
  EXPECT_EQ(s.front(), 0.0f);
  EXPECT_LT(std::fabs(s.back()), 0.01f) << "released to silence, no click at the end";
  // Around the attack peak the level is full; in the sustain it is half.
  const auto window = [&](double from) {
    const auto a = static_cast<std::size_t>(from * synth::kSampleRate);
    return Peak(std::vector<float>(s.begin() + a, s.begin() + a + 100));
  };
  EXPECT_NEAR(window(0.0095), 1.0f, 0.05f);
  EXPECT_NEAR(window(0.06), 0.5f, 0.02f);
}

TEST(Synth, LoopedSequenceWrapsReleaseTails) {
  synth::Instrument pad;
  pad.envelope = {0.01f, 0.0f, 1.0f, 1.0f};
  // A note in the last beat whose one-second release runs past the end of a two-beat loop.
  const auto looped = synth::RenderSequence({{1.5f, 0.5f, 69, 1}}, pad, 120, 2, true);
  const auto cut = synth::RenderSequence({{1.5f, 0.5f, 69, 1}}, pad, 120, 2, false);
  ASSERT_EQ(looped.size(), static_cast<std::size_t>(synth::kSampleRate));
  EXPECT_GT(Peak(std::vector<float>(looped.begin(), looped.begin() + 1000)), 0.3f);
  EXPECT_EQ(Peak(std::vector<float>(cut.begin(), cut.begin() + 1000)), 0.0f);
}

TEST(Synth, GameClips) {
  struct Case {
    const char* name;
    std::shared_ptr<engine::AudioClip> clip;
    double minSeconds, maxSeconds;
    bool loops;
  };
  const Case cases[] = {
      {"click", synth::ButtonClick(), 0.02, 0.2, false},
      {"menu", synth::MenuMusic(), 3, 12, true},
      {"level", synth::LevelMusic(), 3, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.clip);
    EXPECT_GE(c.clip->Length(), c.minSeconds);
    EXPECT_LE(c.clip->Length(), c.maxSeconds);
    const auto& s = c.clip->Samples();
    EXPECT_GT(Peak(s), 0.3f);
    EXPECT_LE(Peak(s), 0.61f) << "room left for other sounds";
    if (c.loops)
      EXPECT_LE(BiggestStep(s, true), BiggestStep(s, false)) << "an audible seam at the loop point";
    else
      EXPECT_LT(std::fabs(s.back()), 0.01f);
  }
}

TEST(Synth, Helpers) {
  EXPECT_FLOAT_EQ(synth::MidiToHz(69), 440.0f);
  EXPECT_FLOAT_EQ(synth::MidiToHz(81), 880.0f);
  std::vector<float> a = {1, 1};
  synth::MixInto(a, {1, 1, 1}, 0.5f, 1);
  EXPECT_EQ(a, (std::vector<float>{1, 1.5f, 0.5f, 0.5f}));
  synth::Normalize(a, 0.75f);
  EXPECT_FLOAT_EQ(Peak(a), 0.75f);
  std::vector<float> silent(4);
  synth::Normalize(silent, 1);  // nothing to scale, no division by zero
  EXPECT_EQ(Peak(silent), 0.0f);
}

}  // namespace
