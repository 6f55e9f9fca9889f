#pragma once
// The UI's typefaces: DejaVu Sans in four styles, each mapped once per process when first used
// and shared (read-only).
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FontStyle { Regular, Bold, Italic, BoldItalic };

struct GlyphBitmap {
  int width = 0, height = 0;
  int xOffset = 0, yOffset = 0;  // from the pen on the baseline to the top-left, y down
  std::vector<unsigned char> coverage;
};

class FontFace {
 public:
  // nullptr (and an error line, once) when the font file cannot be read; a missing style falls
  // back to the regular face.
  static const FontFace* Get(FontStyle style);
  static std::string PathOf(FontStyle style);

  ~FontFace();
  // In pixels for a font of `pixelSize` pixels per em.
  float Ascent(float pixelSize) const;
  float Descent(float pixelSize) const;  // negative: below the baseline
  float LineGap(float pixelSize) const;
  float Advance(char32_t codepoint, float pixelSize) const;
  float Kerning(char32_t left, char32_t right, float pixelSize) const;
  void Rasterize(char32_t codepoint, float pixelSize, GlyphBitmap& out) const;

 private:
  struct Impl;
  static std::unique_ptr<FontFace> Load(const std::string& path);
  float Scale(float pixelSize) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
