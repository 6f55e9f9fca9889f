#include "tests/engine/net/test_images.h"

#include <stb_image_write.h>

namespace net_test {
namespace {

constexpr int kChannels = 4;
constexpr std::uint8_t kBlue = 200;
constexpr std::uint8_t kOpaque = 255;
constexpr int kJpegQuality = 90;

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::vector<std::uint8_t> GradientPixels(int width, int height) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * kChannels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      pixels.push_back(static_cast<std::uint8_t>(x));
      pixels.push_back(static_cast<std::uint8_t>(y));
      pixels.push_back(kBlue);
      pixels.push_back(kOpaque);
    }
  return pixels;
}

std::string EncodePng(int width, int height) {
  std::string out;
  const auto pixels = GradientPixels(width, height);
  stbi_write_png_to_func(&Append, &out, width, height, kChannels, pixels.data(), width * kChannels);
  return out;
}

std::string EncodeJpeg(int width, int height) {
  std::string out;
  const auto pixels = GradientPixels(width, height);
  stbi_write_jpg_to_func(&Append, &out, width, height, kChannels, pixels.data(), kJpegQuality);
  return out;
}

std::string EncodeBmp(int width, int height) {
  std::string out;
  const auto pixels = GradientPixels(width, height);
  stbi_write_bmp_to_func(&Append, &out, width, height, kChannels, pixels.data());
  return out;
}

}  // namespace net_test
