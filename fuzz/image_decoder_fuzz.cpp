// Downloaded images are outside input: any bytes decode to a texture or are refused.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/net/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kMaxSide = 512;  // big enough for the seeds, small enough to stay quick
  engine::TexturePtr texture;
  std::string error;
  engine::DecodeImage(std::span<const std::uint8_t>(data, size), kMaxSide, texture, error);
  return 0;
}
