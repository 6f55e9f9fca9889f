#include "engine/ui/text_label.h"

#include "engine/ui/glyph_atlas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

void TextLabel::SetText(std::string text) {
  if (text == text_) return;  // a score set every frame costs nothing
  text_ = std::move(text);
  ++textVersion_;
}

TextRun TextLabel::BaseRun() const {
  TextRun run;
  run.size = fontSize;
  run.bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
  run.italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
  return run;
}

void TextLabel::BuildRuns(std::vector<TextRun>& out) const {
  TextRun run = BaseRun();
  run.text = text_;
  out.push_back(std::move(run));
}

void RichTextLabel::BuildRuns(std::vector<TextRun>& out) const {
  ParseRichText(Text(), BaseRun(), out);
}

std::string RichTextLabel::VisibleText() const {
  std::vector<TextRun> runs;
  ParseRichText(Text(), BaseRun(), runs);
  std::string out;
  for (const TextRun& r : runs) out += r.text;
  return out;
}

std::uint64_t TextLabel::LayoutKey(float canvasScale) const {
  std::uint64_t key = MixKey(0, textVersion_);
  key = MixKey(key, fontSize);
  key = MixKey(key, static_cast<std::uint64_t>(style));
  key = MixKey(key, lineSpacing);
  key = MixKey(key, canvasScale);
  const RectTransform* rt = Rect();
  return MixKey(key, wrap && rt ? rt->Size().x : -1.0f);
}

std::uint64_t TextLabel::VisualKey() const {
  std::uint64_t key = Graphic::VisualKey();
  key = MixKey(key, textVersion_);
  key = MixKey(key, fontSize);
  key = MixKey(key, static_cast<std::uint64_t>(style));
  key = MixKey(key, static_cast<std::uint64_t>(alignment));
  key = MixKey(key, static_cast<std::uint64_t>(verticalAlignment));
  key = MixKey(key, static_cast<std::uint64_t>(wrap));
  return MixKey(key, lineSpacing);
}

const TextLayout& TextLabel::Layout(UiMesh& mesh) {
  const std::uint64_t key =
      MixKey(LayoutKey(mesh.canvasScale), std::uint64_t{mesh.Atlas().Generation()});
  if (laidOut_ && key == laidOutKey_) return layout_;
  laidOut_ = true;
  laidOutKey_ = key;
  ++layoutCount_;
  runs_.clear();
  BuildRuns(runs_);
  TextLayoutSettings settings;
  const RectTransform* rt = Rect();
  settings.maxWidth = wrap && rt ? rt->Size().x : 0.0f;
  settings.lineSpacing = lineSpacing;
  settings.pixelsPerUnit = mesh.canvasScale;
  LayOutText(runs_, settings, mesh.Atlas(), layout_);
  return layout_;
}

void TextLabel::PrepareDraw(UiMesh& mesh) {
  Layout(mesh);
}

void TextLabel::Emit(UiMesh& mesh) const {
  const RectTransform* rt = Rect();
  if (!rt || !laidOut_) return;
  const RectF r = rt->Rect();
  // Everything the quads depend on but the transform; the atlas's UV scale changes as it grows.
  std::uint64_t key = MixKey(VisualKey(), laidOutKey_);
  key = MixKey(MixKey(MixKey(MixKey(key, r.x), r.y), r.width), r.height);
  key = MixKey(key, mesh.Atlas().Uv(1, 1).y);
  if (!hasLocalGlyphs_ || key != localGlyphsKey_) {
    localGlyphs_.clear();
    UiMesh local(localGlyphs_, mesh.Atlas());
    EmitGlyphs(local);
    localGlyphsKey_ = key;
    hasLocalGlyphs_ = true;
    ++glyphEmitCount_;
  }
  mesh.Vertices(rt->LocalToWorld(), localGlyphs_);
}

void TextLabel::EmitGlyphs(UiMesh& mesh) const {
  const RectF r = Rect()->Rect();
  const Mat4 toWorld(1.0f);
  float blockTop = r.y + r.height;  // local y of the text block's top
  if (verticalAlignment == VerticalAlign::Middle)
    blockTop -= (r.height - layout_.height) * 0.5f;
  else if (verticalAlignment == VerticalAlign::Bottom)
    blockTop -= r.height - layout_.height;
  const Vec4 base = DrawColor();
  const GlyphAtlas& atlas = mesh.Atlas();
  for (const LaidGlyph& g : layout_.glyphs) {
    if (g.atlasWidth == 0) continue;
    const LaidLine& line = layout_.lines[static_cast<std::size_t>(g.line)];
    const TextAlign align = line.hasAlign ? line.align : alignment;
    float x = r.x;
    if (align == TextAlign::Center)
      x += (r.width - line.width) * 0.5f;
    else if (align == TextAlign::Right)
      x += r.width - line.width;
    const Vec2 min(x + g.min.x, blockTop - g.max.y);
    const Vec2 max(x + g.max.x, blockTop - g.min.y);
    const Vec2 uv0 = atlas.Uv(static_cast<float>(g.atlasX), static_cast<float>(g.atlasY));
    const Vec2 uv1 = atlas.Uv(static_cast<float>(g.atlasX + g.atlasWidth),
                              static_cast<float>(g.atlasY + g.atlasHeight));
    // A tag's colour replaces the label's, but the label's alpha still fades it.
    const Vec4 c = g.hasColor ? Vec4(Vec3(g.color), g.color.a * color.a) * Tint() : base;
    mesh.Quad(toWorld, min, max, uv0, uv1, c);
  }
}

}  // namespace engine
