#pragma once
// Lays runs of text out into positioned glyphs, once per change of the text or its settings.
// Positions are in the label's units (reference pixels) from the top-left of the text block,
// x right and y down; the label places lines by their alignment when it draws.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text_run.h"

namespace engine {

class GlyphAtlas;

struct LaidGlyph {
  Vec2 min{0}, max{0};  // quad, top-left and bottom-right
  int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
  int line = 0;
  bool hasColor = false;
  Vec4 color{1};
};

struct LaidLine {
  float width = 0;
  float top = 0;
  float height = 0;
  bool hasAlign = false;  // false: the label's alignment
  TextAlign align = TextAlign::Left;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;
  std::vector<LaidLine> lines;
  float width = 0;   // the widest line
  float height = 0;  // all lines
  void Clear() {
    glyphs.clear();
    lines.clear();
    width = height = 0;
  }
};

struct TextLayoutSettings {
  float maxWidth = 0;  // > 0: wrap words at this width
  float lineSpacing = 1;
  float pixelsPerUnit = 1;  // the canvas scale: glyphs are rasterised at their drawn size
};

void LayOutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                GlyphAtlas& atlas, TextLayout& out);

// Decodes one UTF-8 code point at `i` and advances `i`; malformed bytes give U+FFFD.
char32_t NextCodepoint(const std::string& text, std::size_t& i);

}  // namespace engine
