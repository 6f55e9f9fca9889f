#pragma once
// Decodes a downloaded PNG or JPEG into an RGBA8 texture. Safe to call off the main thread.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/texture.h"

namespace engine {

// Fills `out` and returns true, or leaves `out` alone, sets `error` and returns false. Images wider
// or taller than maxSide are refused before any pixel memory is allocated.
bool DecodeImage(std::span<const std::uint8_t> bytes, int maxSide, TexturePtr& out,
                 std::string& error);

}  // namespace engine
