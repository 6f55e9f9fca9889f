#pragma once
// Reads RIFF/WAVE data: 16-bit integer or 32-bit float PCM, mono or stereo, 44100 or 48000 Hz.
// Every size is checked against the bytes actually there, so a truncated or garbage file is
// rejected with a reason instead of being read past its end.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Larger than any sound this game ships; refusing bigger files bounds the allocation.
inline constexpr std::uintmax_t kMaxWavBytes = 64u << 20;

struct WavData {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;  // interleaved, [-1, 1]
};

bool DecodeWav(std::span<const std::uint8_t> bytes, WavData& out, std::string& error);

}  // namespace engine
