#include "engine/audio/wav_decoder.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kFmtMinBytes = 16;
constexpr std::size_t kExtensibleFmtBytes = 40;
constexpr std::size_t kSubFormatOffset = 24;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kPcmBits = 16;
constexpr int kFloatBits = 32;
constexpr float kWavSampleScale = 1.0f / 32768.0f;

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Tag(const std::uint8_t* p, const char (&tag)[5]) {
  return std::memcmp(p, tag, 4) == 0;
}

struct Format {
  std::uint16_t code = 0;
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

bool ReadFormat(std::span<const std::uint8_t> chunk, Format& f, std::string& error) {
  if (chunk.size() < kFmtMinBytes) {
    error = "fmt chunk too short";
    return false;
  }
  const std::uint8_t* p = chunk.data();
  f.code = U16(p);
  f.channels = U16(p + 2);
  f.sampleRate = static_cast<int>(U32(p + 4));
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.code == kFormatExtensible) {
    if (chunk.size() < kExtensibleFmtBytes) {
      error = "extensible fmt chunk too short";
      return false;
    }
    f.code = U16(p + kSubFormatOffset);  // the GUID's first two bytes are the plain format code
  }
  const bool pcm16 = f.code == kFormatPcm && f.bits == kPcmBits;
  const bool float32 = f.code == kFormatFloat && f.bits == kFloatBits;
  if (!pcm16 && !float32) {
    error = "unsupported sample format " + std::to_string(f.code) + " with " +
            std::to_string(f.bits) + " bits (16-bit PCM or 32-bit float only)";
    return false;
  }
  if (!AudioClip::SupportedFormat(f.channels, f.sampleRate)) {
    error = "unsupported layout: " + std::to_string(f.channels) + " channels at " +
            std::to_string(f.sampleRate) + " Hz";
    return false;
  }
  if (f.blockAlign != f.channels * f.bits / 8) {
    error = "block size " + std::to_string(f.blockAlign) + " does not match the format";
    return false;
  }
  return true;
}

}  // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, WavData& out, std::string& error) {
  if (bytes.size() > kMaxWavBytes) {
    error = "file too big";
    return false;
  }
  if (bytes.size() < kRiffHeaderBytes || !Tag(bytes.data(), "RIFF") ||
      !Tag(bytes.data() + 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  std::optional<Format> format;
  std::optional<std::span<const std::uint8_t>> data;
  std::size_t at = kRiffHeaderBytes;
  while (at + kChunkHeaderBytes <= bytes.size()) {
    const std::uint8_t* header = bytes.data() + at;
    const std::size_t size = U32(header + 4);
    const std::size_t body = at + kChunkHeaderBytes;
    if (size > bytes.size() - body) {
      error = "chunk '" + std::string(reinterpret_cast<const char*>(header), 4) +
              "' runs past the end of the file (truncated?)";
      return false;
    }
    const auto chunk = bytes.subspan(body, size);
    if (Tag(header, "fmt ")) {
      Format f;
      if (!ReadFormat(chunk, f, error)) return false;
      format = f;
    } else if (Tag(header, "data")) {
      data = chunk;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!format) {
    error = "no fmt chunk";
    return false;
  }
  if (!data) {
    error = "no data chunk";
    return false;
  }
  const std::size_t block = static_cast<std::size_t>(format->blockAlign);
  if (data->empty() || data->size() % block != 0) {
    error = data->empty() ? "no samples" : "data is not a whole number of frames (truncated?)";
    return false;
  }
  const std::size_t count = data->size() / (static_cast<std::size_t>(format->bits) / 8);
  out.channels = format->channels;
  out.sampleRate = format->sampleRate;
  out.samples.resize(count);
  const std::uint8_t* p = data->data();
  for (std::size_t i = 0; i < count; ++i) {
    if (format->bits == kPcmBits) {
      out.samples[i] =
          static_cast<float>(static_cast<std::int16_t>(U16(p + 2 * i))) * kWavSampleScale;
    } else {
      const std::uint32_t raw = U32(p + 4 * i);
      float v;
      std::memcpy(&v, &raw, sizeof v);
      if (!std::isfinite(v)) {
        error = "a float sample is not a finite number";
        return false;
      }
      out.samples[i] = v;
    }
  }
  return true;
}

}  // namespace engine
