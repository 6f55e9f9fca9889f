#pragma once
// The tags of rich-text labels:
//   <color=#rrggbb>, <color=#rrggbbaa>, <color=red> (also quoted) ... </color>
//   <size=40> ... </size>   (reference pixels)
//   <b> ... </b>   <i> ... </i>
//   <align=left|center|right> ... </align>   (a line takes the alignment in force at its start)
// Tags nest. A tag it does not know, a malformed one, or a closing tag with nothing open is
// shown as text.
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text_run.h"

namespace engine {

// Appends the runs of `text` to `out`, starting from the style of `base` (its text is ignored).
void ParseRichText(std::string_view text, const TextRun& base, std::vector<TextRun>& out);

// "#rrggbb", "#rrggbbaa" or a colour name (black, white, red, green, blue, yellow, orange,
// purple, cyan, magenta, grey/gray); false for anything else.
bool ParseColor(std::string_view text, Vec4& color);

}  // namespace engine
