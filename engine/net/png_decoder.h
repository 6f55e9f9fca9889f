#pragma once
// Decodes a PNG into RGBA8 with libpng, inside fixed limits: the side limit is checked on the
// header before any pixel memory is taken, and ancillary chunks are skipped unread.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/texture.h"

namespace engine {

// Decoded pictures are RGBA, one byte a channel.
inline constexpr int kRgbaChannels = 4;

bool DecodePng(std::span<const std::uint8_t> bytes, int maxSide, TexturePtr& out,
               std::string& error);

}  // namespace engine
