#include "engine/audio/audio_clip.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/wav_decoder.h"
#include "engine/core/log.h"

namespace engine {
namespace {
constexpr float kInt16Scale = 1.0f / 32768.0f;
}

AudioClip::AudioClip(std::vector<float> samples, int channels, int sampleRate, std::string name)
    : samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate),
      name_(std::move(name)) {}

bool AudioClip::SupportedFormat(int channels, int sampleRate) {
  return (channels == 1 || channels == 2) && (sampleRate == kRate44100 || sampleRate == kRate48000);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> interleaved, int channels,
                                                  int sampleRate, std::string name) {
  if (!SupportedFormat(channels, sampleRate)) {
    Log::Error("audio clip " + name + ": unsupported format (" + std::to_string(channels) +
               " channels at " + std::to_string(sampleRate) + " Hz)");
    return nullptr;
  }
  if (interleaved.empty()) {
    Log::Error("audio clip " + name + ": no samples");
    return nullptr;
  }
  if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
    Log::Error("audio clip " + name + ": sample count is not a whole number of frames");
    return nullptr;
  }
  for (float& s : interleaved) {
    if (!std::isfinite(s)) {
      Log::Error("audio clip " + name + ": a sample is not a finite number");
      return nullptr;
    }
    s = std::fmax(-1.0f, std::fmin(1.0f, s));
  }
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(interleaved), channels, sampleRate, std::move(name)));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::span<const std::int16_t> interleaved,
                                                  int channels, int sampleRate, std::string name) {
  std::vector<float> samples(interleaved.size());
  for (std::size_t i = 0; i < interleaved.size(); ++i)
    samples[i] = static_cast<float>(interleaved[i]) * kInt16Scale;
  return FromSamples(std::move(samples), channels, sampleRate, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::span<const std::uint8_t> bytes,
                                                   std::string name) {
  WavData wav;
  std::string error;
  if (!DecodeWav(bytes, wav, error)) {
    Log::Error("audio clip " + name + ": " + error);
    return nullptr;
  }
  return FromSamples(std::move(wav.samples), wav.channels, wav.sampleRate, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    Log::Error("audio clip " + path.string() + ": cannot read (" + ec.message() + ")");
    return nullptr;
  }
  if (size > kMaxWavBytes) {
    Log::Error("audio clip " + path.string() + ": file too big");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    Log::Error("audio clip " + path.string() + ": read failed");
    return nullptr;
  }
  return FromWavBytes(bytes, path.string());
}

}  // namespace engine
