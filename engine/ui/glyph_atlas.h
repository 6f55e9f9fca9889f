#pragma once
// One texture holding every glyph the labels use (white, coverage in alpha) plus a small white
// block, so untextured images and text draw in the same batch. Only the coverage is kept here, a
// byte a pixel; the GPU gets it as white RGBA. Glyphs are rasterised on first use at the pixel
// size they are drawn at, and packed in shelves; the texture grows taller when full.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/texture.h"
#include "engine/ui/font_face.h"

namespace engine {

struct AtlasGlyph {
  int x = 0, y = 0, width = 0, height = 0;  // in the atlas, pixels
  float xOffset = 0, yOffset = 0;           // from the pen on the baseline, y down, pixels
  float advance = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kStartHeight = 256;
  static constexpr int kMaxHeight = 4096;
  static constexpr int kMaxPixelSize = 256;

  GlyphAtlas();

  // nullptr when the font is missing. A glyph that no longer fits keeps its advance and draws
  // nothing (logged once).
  const AtlasGlyph* Glyph(FontStyle style, int pixelSize, char32_t codepoint);
  // Copies newly rasterised glyphs into the texture (one upload for a whole rebuild).
  void Commit();
  // Forgets every glyph and shrinks back to the starting size (a low-memory warning); each
  // glyph is rasterised again when next drawn. Layouts made before it are stale: see Generation.
  void Clear();
  // Changes with every Clear: a layout holding atlas positions is valid only for its generation.
  std::uint32_t Generation() const { return generation_; }
  bool Contains(FontStyle style, int pixelSize, char32_t codepoint) const;
  // Off: glyphs keep their metrics and places but no pixels, and the texture stays empty (a
  // headless run lays text out, for taps and tests, and draws none of it). Starts afresh.
  void SetPixelsKept(bool keep);
  bool PixelsKept() const { return keepPixels_; }

  const Texture& GetTexture() const { return texture_; }
  Vec2 WhiteUv() const;
  Vec2 Uv(float x, float y) const;
  std::size_t GlyphCount() const { return glyphs_.size(); }

 private:
  void Reset();
  bool Place(int width, int height, int& x, int& y);
  bool Grow();

  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  int height_ = kStartHeight;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool dirty_ = true;
  bool warnedFull_ = false;
  bool keepPixels_ = true;
  std::uint32_t generation_ = 0;
  GlyphBitmap scratch_;
  Texture texture_;
};

}  // namespace engine
