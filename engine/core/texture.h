#pragma once
// An RGBA8 image in memory. The renderer uploads it to the GPU the first time it is drawn (and
// again when its version changes); code off the main thread may fill one before handing it over.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Texture {
 public:
  // Makes the pixels when they are first read: a downloaded picture stays compressed until it is
  // drawn, and one never drawn (a headless run, a list never opened) is never decoded.
  using PixelSource = std::function<std::vector<std::uint8_t>()>;

  Texture() = default;
  Texture(int width, int height, std::vector<std::uint8_t> rgba)
      : width_(width), height_(height), pixels_(std::move(rgba)) {}
  Texture(int width, int height, PixelSource source)
      : width_(width), height_(height), source_(std::move(source)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row 0 is the top row. The first read of a texture made from a source runs it, so read it on
  // one thread (the renderer's).
  const std::vector<std::uint8_t>& Pixels() const {
    if (source_ && !made_) {
      pixels_ = source_();
      made_ = true;
    }
    return pixels_;
  }
  // Once uploaded: a texture made from a source lets its pixels go (the next Pixels() makes
  // them again, should the GPU need them); any other keeps them.
  void ReleaseMadePixels() const {
    if (!source_ || !made_) return;
    std::vector<std::uint8_t>().swap(pixels_);
    made_ = false;
  }
  bool HoldsPixels() const { return !pixels_.empty(); }
  // What the pixels take decoded, whether or not they are yet.
  std::size_t ByteSize() const { return static_cast<std::size_t>(width_) * height_ * 4; }
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    source_ = nullptr;
    made_ = false;
    coverageOnly_ = false;
    ++version_;
  }
  // White pixels that differ only in alpha (the glyph atlas): one byte a pixel, the alpha, where
  // SetPixels takes four. The GPU gets the same RGBA texture either way.
  void SetCoverage(int width, int height, std::vector<std::uint8_t> alpha) {
    SetPixels(width, height, std::move(alpha));
    coverageOnly_ = true;
  }
  bool CoverageOnly() const { return coverageOnly_; }
  std::size_t BytesPerPixel() const { return coverageOnly_ ? 1 : 4; }
  // For an owner that draws into the pixels in place (the glyph atlas): change them, then
  // Changed() with the size they now have.
  std::vector<std::uint8_t>& EditPixels() {
    Pixels();
    source_ = nullptr;  // edited pixels cannot be made again
    return pixels_;
  }
  void Changed(int width, int height) {
    width_ = width;
    height_ = height;
    ++version_;
  }
  unsigned Version() const { return version_; }

  // Owned by the renderer: the GL name and the version it holds.
  mutable unsigned gpuHandle = 0;
  mutable unsigned gpuVersion = 0;

 private:
  int width_ = 0;
  int height_ = 0;
  mutable std::vector<std::uint8_t> pixels_;
  mutable PixelSource source_;
  mutable bool made_ = false;
  bool coverageOnly_ = false;
  unsigned version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
