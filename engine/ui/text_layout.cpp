#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/font_face.h"
#include "engine/ui/glyph_atlas.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNewline = '\n';

FontStyle StyleOf(const TextRun& run) {
  if (run.bold && run.italic) return FontStyle::BoldItalic;
  if (run.bold) return FontStyle::Bold;
  if (run.italic) return FontStyle::Italic;
  return FontStyle::Regular;
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t';
}

// One line being built: glyph positions are relative to the baseline until the line is done.
struct LineBuilder {
  std::size_t firstGlyph = 0;
  float penX = 0;
  float ascent = 0;
  float depth = 0;  // below the baseline, including the line gap
  float width = 0;  // up to the last non-space glyph
  bool hasAlign = false;
  TextAlign align = TextAlign::Left;
  bool hasContent = false;
  // Last place the line may break: after a space.
  std::size_t breakGlyph = 0;
  float breakPenX = 0;
  float breakWidth = 0;
  bool hasBreak = false;
};

}  // namespace

char32_t NextCodepoint(const std::string& text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + static_cast<std::size_t>(extra) >= text.size()) {
    i = text.size();
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      i += static_cast<std::size_t>(k);
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

void LayOutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                GlyphAtlas& atlas, TextLayout& out) {
  out.Clear();
  const float ppu = settings.pixelsPerUnit > 0 ? settings.pixelsPerUnit : 1.0f;
  const bool wrap = settings.maxWidth > 0;
  float top = 0;
  LineBuilder line;

  const auto lineMetrics = [&](const TextRun& run) {
    const FontFace* face = FontFace::Get(StyleOf(run));
    if (!face) return;
    line.ascent = std::max(line.ascent, face->Ascent(run.size) * settings.lineSpacing);
    line.depth = std::max(
        line.depth, (-face->Descent(run.size) + face->LineGap(run.size)) * settings.lineSpacing);
  };
  // Closes the line holding glyphs [firstGlyph, end): puts them under its baseline.
  const auto finishLine = [&](std::size_t end) {
    const float baseline = top + line.ascent;
    for (std::size_t g = line.firstGlyph; g < end; ++g) {
      out.glyphs[g].min.y += baseline;
      out.glyphs[g].max.y += baseline;
      out.glyphs[g].line = static_cast<int>(out.lines.size());
    }
    out.lines.push_back({line.width, top, line.ascent + line.depth, line.hasAlign, line.align});
    out.width = std::max(out.width, line.width);
    top += line.ascent + line.depth;
  };
  const auto startLine = [&](std::size_t firstGlyph, const TextRun& run) {
    line = LineBuilder();
    line.firstGlyph = firstGlyph;
    line.hasAlign = run.hasAlign;
    line.align = run.align;
    lineMetrics(run);
  };

  if (runs.empty()) return;
  startLine(0, runs.front());
  for (const TextRun& run : runs) {
    const FontStyle style = StyleOf(run);
    const FontFace* face = FontFace::Get(style);
    if (!face) continue;
    const int pixels = std::max(1, static_cast<int>(std::lround(run.size * ppu)));
    const float unitsPerPixel = run.size / static_cast<float>(pixels);
    if (!line.hasContent) {
      line.hasAlign = run.hasAlign;
      line.align = run.align;
    }
    lineMetrics(run);
    char32_t previous = 0;
    for (std::size_t i = 0; i < run.text.size();) {
      const char32_t cp = NextCodepoint(run.text, i);
      if (cp == kNewline) {
        finishLine(out.glyphs.size());
        startLine(out.glyphs.size(), run);
        previous = 0;
        continue;
      }
      const AtlasGlyph* g = atlas.Glyph(style, pixels, cp);
      if (!g) continue;
      if (previous)
        line.penX += face->Kerning(previous, cp, static_cast<float>(pixels)) * unitsPerPixel;
      previous = cp;
      const float advance = g->advance * unitsPerPixel;
      if (wrap && line.hasBreak && !IsSpace(cp) && line.penX + advance > settings.maxWidth) {
        // Carry the word after the last space over to a new line.
        const std::size_t moved = line.breakGlyph;
        const float shift = line.breakPenX;
        const float pen = line.penX - shift;
        const float width = std::max(0.0f, line.width - shift);
        line.width = line.breakWidth;
        finishLine(moved);
        startLine(moved, run);
        for (std::size_t k = moved; k < out.glyphs.size(); ++k) {
          out.glyphs[k].min.x -= shift;
          out.glyphs[k].max.x -= shift;
        }
        line.penX = pen;
        line.width = width;
        line.hasContent = true;
      }
      LaidGlyph laid;
      laid.min = Vec2(line.penX + g->xOffset * unitsPerPixel, g->yOffset * unitsPerPixel);
      laid.max = laid.min +
                 Vec2(static_cast<float>(g->width), static_cast<float>(g->height)) * unitsPerPixel;
      laid.atlasX = g->x;
      laid.atlasY = g->y;
      laid.atlasWidth = g->width;
      laid.atlasHeight = g->height;
      laid.hasColor = run.hasColor;
      laid.color = run.color;
      out.glyphs.push_back(laid);
      line.penX += advance;
      line.hasContent = true;
      if (IsSpace(cp)) {
        line.hasBreak = true;
        line.breakGlyph = out.glyphs.size();
        line.breakPenX = line.penX;
        line.breakWidth = line.width;
      } else {
        line.width = line.penX;
      }
    }
  }
  finishLine(out.glyphs.size());
  out.height = top;
}

}  // namespace engine
