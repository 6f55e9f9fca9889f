#include "engine/net/image_decoder.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "engine/net/png_decoder.h"

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& magic) {
  return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

struct StbiFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

bool DecodeImage(std::span<const std::uint8_t> bytes, int maxSide, TexturePtr& out,
                 std::string& error) {
  // PNG goes to libpng, whose limits hold whatever the compressed data claims; stb_image reads
  // many more formats, but only JPEG is let through to it.
  if (StartsWith(bytes, kPngSignature)) return DecodePng(bytes, maxSide, out, error);
  if (!StartsWith(bytes, kJpegSignature)) {
    error = "image could not be decoded: not a PNG or JPEG file";
    return false;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "image could not be decoded: file too large";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());

  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
    error = std::string("image could not be decoded: ") + stbi_failure_reason();
    return false;
  }
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
    error = "image could not be decoded: " + std::to_string(width) + " x " +
            std::to_string(height) + " is larger than the " + std::to_string(maxSide) + " x " +
            std::to_string(maxSide) + " limit";
    return false;
  }

  stbi_set_flip_vertically_on_load_thread(0);  // the texture keeps the top row first
  std::unique_ptr<stbi_uc, StbiFree> pixels(
      stbi_load_from_memory(data, size, &width, &height, &channels, kRgbaChannels));
  if (!pixels) {
    error = std::string("image could not be decoded: ") + stbi_failure_reason();
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(width) * height * kRgbaChannels;
  out = std::make_shared<Texture>(width, height,
                                  std::vector<std::uint8_t>(pixels.get(), pixels.get() + count));
  return true;
}

bool DecodeImageOnUse(std::vector<std::uint8_t> bytes, int maxSide, TexturePtr& out,
                      std::string& error) {
  int width = 0, height = 0;
  if (StartsWith(std::span<const std::uint8_t>(bytes), kPngSignature)) {
    if (!CheckPng(bytes, maxSide, width, height, error)) return false;
  } else {
    TexturePtr checked;
    if (!DecodeImage(bytes, maxSide, checked, error)) return false;
    width = checked->Width();
    height = checked->Height();
  }
  out = std::make_shared<Texture>(
      width, height, [bytes = std::move(bytes), maxSide]() -> std::vector<std::uint8_t> {
        TexturePtr decoded;
        std::string ignored;  // the bytes decoded once already; they do again
        if (!DecodeImage(bytes, maxSide, decoded, ignored)) return {};
        return std::move(decoded->EditPixels());
      });
  return true;
}

}  // namespace engine
