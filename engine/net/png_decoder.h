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
// Reads and checks every row as DecodePng does, keeping only the size: it fails exactly where
// DecodePng fails, and holds one row of pixels at a time.
bool CheckPng(std::span<const std::uint8_t> bytes, int maxSide, int& width, int& height,
              std::string& error);

}  // namespace engine
