#pragma once
// Decodes a downloaded PNG or JPEG into an RGBA8 texture. Safe to call off the main thread.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/texture.h"

namespace engine {

// Fills `out` and returns true, or leaves `out` alone, sets `error` and returns false. Images wider
// or taller than maxSide are refused before any pixel memory is allocated.
bool DecodeImage(std::span<const std::uint8_t> bytes, int maxSide, TexturePtr& out,
                 std::string& error);
// The same checks and the same answer, but `out` keeps the compressed bytes and decodes its
// pixels when they are first read (see Texture): a download's picture takes its decoded memory
// only once it is drawn. Checking a PNG holds one row of pixels at a time.
bool DecodeImageOnUse(std::vector<std::uint8_t> bytes, int maxSide, TexturePtr& out,
                      std::string& error);

}  // namespace engine
