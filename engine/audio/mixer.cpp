#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Mixer::Apply(const MixerCommand& c) {
  if (c.voice >= kMaxVoices) return;
  Voice& v = voices_[c.voice];
  switch (c.type) {
    case MixerCommand::Type::Play:
      v = Voice{};
      v.active = c.samples != nullptr && c.frames > 0;
      v.loop = c.loop;
      v.channels = c.channels == 2 ? 2 : 1;
      v.samples = c.samples;
      v.frames = c.frames;
      v.step = static_cast<double>(c.sampleRate) / outputRate_;
      v.gain = v.currentGain = c.gain;
      break;
    case MixerCommand::Type::Stop:
      v.active = false;
      v.samples = nullptr;
      break;
    case MixerCommand::Type::SetGain:
      v.gain = c.gain;
      break;
    case MixerCommand::Type::SetLoop:
      v.loop = c.loop;
      break;
  }
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
  // Volume changes glide over one block instead of jumping, which would click.
  const float gainStep = (v.gain - v.currentGain) / static_cast<float>(frames);
  float gain = v.currentGain;
  const std::uint32_t last = v.frames - 1;
  for (int i = 0; i < frames; ++i) {
    const auto i0 = static_cast<std::uint32_t>(v.position);
    const auto frac = static_cast<float>(v.position - i0);
    // Across the loop point the next frame is the first one, so a seamless loop stays seamless.
    const std::uint32_t i1 = i0 < last ? i0 + 1 : (v.loop ? 0 : last);
    float left, right;
    if (v.channels == 2) {
      const float* a = v.samples + 2 * i0;
      const float* b = v.samples + 2 * i1;
      left = a[0] + (b[0] - a[0]) * frac;
      right = a[1] + (b[1] - a[1]) * frac;
    } else {
      const float a = v.samples[i0], b = v.samples[i1];
      left = right = a + (b - a) * frac;
    }
    gain += gainStep;
    out[2 * i] += left * gain;
    out[2 * i + 1] += right * gain;
    v.position += v.step;
    if (v.position >= v.frames) {
      if (!v.loop) {
        v.active = false;
        v.samples = nullptr;
        return;
      }
      v.position = std::fmod(v.position, static_cast<double>(v.frames));
    }
  }
  v.currentGain = v.gain;
}

void Mixer::Render(float* out, int frames) {
  MixerCommand c;
  std::uint64_t seq = 0;
  while (commands_.TryPop(c)) {
    Apply(c);
    seq = c.seq;
  }
  if (seq != 0) processedSeq_.store(seq, std::memory_order_release);

  if (frames <= 0) return;
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kOutputChannels, 0.0f);
  for (Voice& v : voices_)
    if (v.active) MixVoice(v, out, frames);
  for (int i = 0; i < frames * kOutputChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
