#pragma once
// A label of plain text in its RectTransform. The text is laid out again only when it, or a
// setting that moves glyphs (size, style, wrapping width, line spacing, canvas scale), changes;
// colour and alignment changes only re-emit the cached glyphs, and a label that only moved
// carries its emitted glyphs to the new place.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/overlay.h"
#include "engine/ui/font_face.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/text_run.h"

namespace engine {

class TextLabel : public Graphic {
 public:
  float fontSize = 40;  ///< reference pixels per em
  FontStyle style = FontStyle::Regular;
  TextAlign alignment = TextAlign::Left;
  VerticalAlign verticalAlignment = VerticalAlign::Middle;
  bool wrap = false;  ///< wrap words at the rectangle's width
  float lineSpacing = 1;

  void SetText(std::string text);
  const std::string& Text() const { return text_; }

  /// The laid-out text; valid after the UI has drawn it once (or after a Layout call).
  const TextLayout& Layout(UiMesh& mesh);
  int LayoutCount() const { return layoutCount_; }
  // How many times the glyphs' quads were worked out from the layout.
  int GlyphEmitCount() const { return glyphEmitCount_; }

  std::uint64_t VisualKey() const override;
  void PrepareDraw(UiMesh& mesh) override;
  void Emit(UiMesh& mesh) const override;

 protected:
  TextRun BaseRun() const;
  // Plain labels show the text as it is; rich labels read tags here.
  virtual void BuildRuns(std::vector<TextRun>& out) const;

 private:
  std::uint64_t LayoutKey(float canvasScale) const;
  // The quads of the laid-out glyphs in the label's own units.
  void EmitGlyphs(UiMesh& mesh) const;

  std::string text_;
  std::uint64_t textVersion_ = 0;
  std::uint64_t laidOutKey_ = 0;
  bool laidOut_ = false;
  int layoutCount_ = 0;
  std::vector<TextRun> runs_;
  TextLayout layout_;
  // Drawing state, refreshed from Emit: the glyph quads before the transform, and what they were
  // made from.
  mutable std::vector<OverlayVertex> localGlyphs_;
  mutable std::uint64_t localGlyphsKey_ = 0;
  mutable bool hasLocalGlyphs_ = false;
  mutable int glyphEmitCount_ = 0;
};

/// Rich text: colour, size, bold, italic and alignment tags (see rich_text.h).
class RichTextLabel : public TextLabel {
 public:
  /// The text without its tags, as it is shown.
  std::string VisibleText() const;

 protected:
  void BuildRuns(std::vector<TextRun>& out) const override;
};

}  // namespace engine
