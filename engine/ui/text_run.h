#pragma once
// A stretch of text with one style, the unit the text layout works with.
#include <string>

#include "engine/core/math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextRun {
  std::string text;  // UTF-8
  float size = 40;   // reference pixels per em
  bool bold = false;
  bool italic = false;
  bool hasColor = false;  // false: the label's colour
  Vec4 color{1};
  bool hasAlign = false;  // false: the label's alignment
  TextAlign align = TextAlign::Left;

  bool SameStyle(const TextRun& o) const {
    return size == o.size && bold == o.bold && italic == o.italic && hasColor == o.hasColor &&
           (!hasColor || color == o.color) && hasAlign == o.hasAlign &&
           (!hasAlign || align == o.align);
  }
};

}  // namespace engine
