#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kMidiA4 = 69;
constexpr float kHzA4 = 440.0f;
constexpr float kSemitonesPerOctave = 12.0f;
constexpr float kSecondsPerMinute = 60.0f;
constexpr float kDetuneMix = 0.5f;

// A small LCG: noise must be the same on every run and platform.
struct Noise {
  std::uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

// A table with linear interpolation: far cheaper than std::sin, error below 1e-6.
constexpr int kSineTableSize = 4096;
const std::array<float, kSineTableSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i)
      t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSineTableSize));
    return t;
  }();
  return table;
}

// The phase `p` is in cycles, in [0, 1).
float SineAt(const float* table, double p) {
  const double x = p * kSineTableSize;
  const auto i = static_cast<std::size_t>(x);
  const auto frac = static_cast<float>(x - static_cast<double>(i));
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// A straight piece of the envelope: `count` samples from `level`, changing by `slope` each.
struct Segment {
  std::size_t count;
  float level;
  float slope;
};

struct Oscillator {
  double phase = 0;
  double increment;      // cycles per sample
  double incrementStep;  // change of increment per sample, for a pitch glide
};

// The wave is a template argument so the per-sample loop has no switch in it.
template <class Wave>
void FillSegment(float* out, const Segment& seg, Oscillator& osc, float volume, Wave wave) {
  float level = seg.level;
  for (std::size_t i = 0; i < seg.count; ++i) {
    out[i] = wave(osc.phase) * level * volume;
    level += seg.slope;
    osc.phase += osc.increment;
    if (osc.phase >= 1.0) osc.phase -= std::floor(osc.phase);
    if (osc.incrementStep != 0) osc.increment = std::max(0.0, osc.increment + osc.incrementStep);
  }
}

void Fill(Wave wave, float* out, const Segment& seg, Oscillator& osc, float volume, Noise& noise) {
  switch (wave) {
    case Wave::Sine: {
      const float* table = SineTable().data();
      FillSegment(out, seg, osc, volume, [table](double p) { return SineAt(table, p); });
      break;
    }
    case Wave::Square:
      FillSegment(out, seg, osc, volume, [](double p) { return p < 0.5 ? 1.0f : -1.0f; });
      break;
    case Wave::Triangle:
      FillSegment(out, seg, osc, volume, [](double p) {
        return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
      });
      break;
    case Wave::Saw:
      FillSegment(out, seg, osc, volume,
                  [](double p) { return static_cast<float>(2.0 * p - 1.0); });
      break;
    case Wave::Noise:
      FillSegment(out, seg, osc, volume, [&noise](double) { return noise.Next(); });
      break;
  }
}

std::size_t Samples(float seconds) {
  return static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(kSampleRate));
}

}  // namespace

float MidiToHz(int midi) {
  return kHzA4 * std::exp2(static_cast<float>(midi - kMidiA4) / kSemitonesPerOctave);
}

std::vector<float> RenderTone(const Tone& tone, std::uint32_t noiseSeed) {
  const Envelope& e = tone.envelope;
  const std::size_t hold = Samples(tone.hold);
  const std::size_t attackFull = Samples(e.attack), decayFull = Samples(e.decay);
  // A note released before its attack and decay are over releases from where it had got to.
  const std::size_t attack = std::min(hold, attackFull);
  const std::size_t decay = std::min(hold - attack, decayFull);
  const std::size_t release = Samples(e.release);
  std::vector<float> out(hold + release);

  const float attackSlope = attackFull ? 1.0f / static_cast<float>(attackFull) : 0.0f;
  const float afterAttack = attackFull ? attackSlope * static_cast<float>(attack) : 1.0f;
  const float decaySlope = decayFull ? -(1.0f - e.sustain) / static_cast<float>(decayFull) : 0.0f;
  const float afterDecay = decayFull ? afterAttack + decaySlope * static_cast<float>(decay)
                                     : (attack < attackFull ? afterAttack : e.sustain);
  const float releaseFrom = hold ? afterDecay : 0.0f;
  const Segment segments[] = {
      {attack, 0.0f, attackSlope},
      {decay, afterAttack, decaySlope},
      {hold - attack - decay, afterDecay, 0.0f},
      {release, releaseFrom, release ? -releaseFrom / static_cast<float>(release) : 0.0f},
  };

  const double dt = 1.0 / kSampleRate;
  Oscillator osc{0, std::max(0.0, static_cast<double>(tone.frequency)) * dt,
                 static_cast<double>(tone.pitchGlide) * dt * dt};
  Noise noise{noiseSeed};
  float* at = out.data();
  for (const Segment& seg : segments) {
    Fill(tone.wave, at, seg, osc, tone.volume, noise);
    at += seg.count;
  }
  return out;
}

std::vector<float> RenderSequence(const std::vector<Note>& notes, const Instrument& instrument,
                                  float bpm, float beats, bool loop) {
  const float secondsPerBeat = kSecondsPerMinute / bpm;
  const std::size_t total = Samples(beats * secondsPerBeat);
  std::vector<float> out(total);
  if (total == 0) return out;
  std::uint32_t seed = 1;
  for (const Note& note : notes) {
    Tone tone;
    tone.wave = instrument.wave;
    tone.frequency = MidiToHz(note.midi);
    tone.hold = note.length * secondsPerBeat;
    tone.volume = note.volume * instrument.volume;
    tone.envelope = instrument.envelope;
    tone.pitchGlide = instrument.pitchGlide;
    std::vector<float> sound = RenderTone(tone, seed++);
    if (instrument.detune != 0) {
      tone.frequency += instrument.detune;
      MixInto(sound, RenderTone(tone, seed++), kDetuneMix);
    }
    const std::size_t start = Samples(note.beat * secondsPerBeat);
    for (std::size_t i = 0; i < sound.size(); ++i) {
      std::size_t at = start + i;
      if (at >= total) {
        if (!loop) break;
        at %= total;
      }
      out[at] += sound[i];
    }
  }
  return out;
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, float gain,
             std::size_t offset) {
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size());
  for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void Normalize(std::vector<float>& samples, float peak) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  if (loudest <= 0) return;
  const float scale = peak / loudest;
  for (float& s : samples) s *= scale;
}

std::shared_ptr<AudioClip> ToClip(std::vector<float> samples, const char* name) {
  return AudioClip::FromSamples(std::move(samples), 1, kSampleRate, name);
}

}  // namespace engine::synth
