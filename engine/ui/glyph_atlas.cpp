#include "engine/ui/glyph_atlas.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kPadding = 1;     // keeps neighbours out of a glyph's filtered edge
constexpr int kWhiteBlock = 4;  // sampled at its centre, far from any edge

std::uint64_t GlyphKey(FontStyle style, int pixelSize, char32_t codepoint) {
  return (static_cast<std::uint64_t>(style) << 40) | (static_cast<std::uint64_t>(pixelSize) << 24) |
         static_cast<std::uint64_t>(codepoint);
}

}  // namespace

GlyphAtlas::GlyphAtlas() {
  Reset();
}

void GlyphAtlas::Clear() {
  glyphs_.clear();
  ++generation_;
  Reset();
}

bool GlyphAtlas::Contains(FontStyle style, int pixelSize, char32_t codepoint) const {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  return glyphs_.contains(GlyphKey(style, pixelSize, codepoint));
}

void GlyphAtlas::SetPixelsKept(bool keep) {
  if (keep == keepPixels_) return;
  keepPixels_ = keep;
  Clear();
}

void GlyphAtlas::Reset() {
  height_ = kStartHeight;
  shelfY_ = 0;
  warnedFull_ = false;
  if (!keepPixels_) {
    texture_ = Texture();
    shelfX_ = kWhiteBlock + kPadding;
    shelfHeight_ = kWhiteBlock;
    dirty_ = false;
    return;
  }
  // A fresh buffer: clear() and resize() would keep the old, larger allocation. The texture's own
  // pixels are the atlas: glyphs are drawn into them, with no second copy to upload from. Only
  // their coverage is kept; the colour is white throughout, so filtering at a glyph's edge fades
  // it rather than darkening it.
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(kWidth) * kStartHeight, 0);
  for (int y = 0; y < kWhiteBlock; ++y)
    for (int x = 0; x < kWhiteBlock; ++x)
      coverage[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = 255;
  texture_.SetCoverage(kWidth, kStartHeight, std::move(coverage));
  shelfX_ = kWhiteBlock + kPadding;
  shelfHeight_ = kWhiteBlock;
  dirty_ = false;
}

Vec2 GlyphAtlas::WhiteUv() const {
  return Uv(kWhiteBlock * 0.5f, kWhiteBlock * 0.5f);
}

Vec2 GlyphAtlas::Uv(float x, float y) const {
  return {x / static_cast<float>(kWidth), y / static_cast<float>(height_)};
}

bool GlyphAtlas::Grow() {
  if (height_ >= kMaxHeight) return false;
  height_ *= 2;
  if (!keepPixels_) return true;
  texture_.EditPixels().resize(static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(height_),
                               0);
  dirty_ = true;
  return true;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  if (width + kPadding > kWidth) return false;
  if (shelfX_ + width + kPadding > kWidth) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  while (shelfY_ + height + kPadding > height_)
    if (!Grow()) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

const AtlasGlyph* GlyphAtlas::Glyph(FontStyle style, int pixelSize, char32_t codepoint) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const std::uint64_t key = GlyphKey(style, pixelSize, codepoint);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  const FontFace* face = FontFace::Get(style);
  if (!face) return nullptr;

  const float size = static_cast<float>(pixelSize);
  face->Rasterize(codepoint, size, scratch_);
  AtlasGlyph g;
  g.advance = face->Advance(codepoint, size);
  g.xOffset = static_cast<float>(scratch_.xOffset);
  g.yOffset = static_cast<float>(scratch_.yOffset);
  if (scratch_.width > 0) {
    if (Place(scratch_.width, scratch_.height, g.x, g.y)) {
      g.width = scratch_.width;
      g.height = scratch_.height;
      std::uint8_t* pixels = keepPixels_ ? texture_.EditPixels().data() : nullptr;
      for (int row = 0; pixels && row < g.height; ++row)
        for (int col = 0; col < g.width; ++col) {
          const std::size_t dst =
              static_cast<std::size_t>(g.y + row) * kWidth + static_cast<std::size_t>(g.x + col);
          pixels[dst] = scratch_.coverage[static_cast<std::size_t>(row * g.width + col)];
        }
      dirty_ = keepPixels_;
    } else if (!warnedFull_) {
      warnedFull_ = true;
      Log::Error("Glyph atlas is full; further glyphs are not drawn");
    }
  }
  return &glyphs_.emplace(key, g).first->second;
}

void GlyphAtlas::Commit() {
  if (!dirty_ || !keepPixels_) return;
  dirty_ = false;
  texture_.Changed(kWidth, height_);
}

}  // namespace engine
