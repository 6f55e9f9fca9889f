#pragma once
// An RGBA8 image in memory. The renderer uploads it to the GPU the first time it is drawn (and
// again when its version changes); code off the main thread may fill one before handing it over.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture {
 public:
  Texture() = default;
  Texture(int width, int height, std::vector<std::uint8_t> rgba)
      : width_(width), height_(height), pixels_(std::move(rgba)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }  // row 0 is the top row
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
  }
  unsigned Version() const { return version_; }

  // Owned by the renderer: the GL name and the version it holds.
  mutable unsigned gpuHandle = 0;
  mutable unsigned gpuVersion = 0;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  unsigned version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
