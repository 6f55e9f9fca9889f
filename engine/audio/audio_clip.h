#pragma once
// A sound in memory: PCM samples, mono or stereo, at 44100 or 48000 Hz. Samples are kept as
// interleaved floats in [-1, 1], whatever the source format was.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kRate44100 = 44100;
  static constexpr int kRate48000 = 48000;

  /// Each returns nullptr, with an error line, when the data is not a clip we can play.
  static std::shared_ptr<AudioClip> FromSamples(std::vector<float> interleaved, int channels,
                                                int sampleRate, std::string name = "clip");
  static std::shared_ptr<AudioClip> FromSamples(std::span<const std::int16_t> interleaved,
                                                int channels, int sampleRate,
                                                std::string name = "clip");
  static std::shared_ptr<AudioClip> FromWav(const std::filesystem::path& path);
  static std::shared_ptr<AudioClip> FromWavBytes(std::span<const std::uint8_t> bytes,
                                                 std::string name = "wav");

  const std::string& Name() const { return name_; }
  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  double Length() const { return static_cast<double>(FrameCount()) / sampleRate_; }  // seconds
  const std::vector<float>& Samples() const { return samples_; }

  static bool SupportedFormat(int channels, int sampleRate);

 private:
  AudioClip(std::vector<float> samples, int channels, int sampleRate, std::string name);

  std::vector<float> samples_;
  int channels_;
  int sampleRate_;
  std::string name_;
};

}  // namespace engine
