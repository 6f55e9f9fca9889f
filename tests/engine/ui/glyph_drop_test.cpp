// A low-memory warning empties the glyph atlas; what is on screen comes back at once, the rest
// when it shows again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text_label.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

constexpr int kW = 1080;
constexpr int kH = 1920;

class GlyphDropTest : public ui_test::UiFixture {
 protected:
  GlyphDropTest() {
    SceneObject& canvas = MakeCanvas("canvas");
    // The big title comes first, so after a drop the score's glyphs land where the title's were.
    title = &MakeRect("title", canvas, {0, 1000}, {1080, 900});
    auto& big = title->AddComponent<TextLabel>();
    big.fontSize = 200;
    big.wrap = true;
    big.SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    SceneObject& s = MakeRect("score", canvas, {0, 0}, {400, 100});
    score = &s.AddComponent<TextLabel>();
    score->fontSize = 40;
    score->SetText("12");
  }

  // Every glyph quad drawn samples inked texels of the atlas: none points at a stale place.
  static bool EveryGlyphIsInked(const OverlayDrawList& list, const Texture& atlas) {
    int quads = 0;
    for (const OverlayBatch& batch : list.batches) {
      if (batch.texture != &atlas) continue;
      for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 6) {
        const std::uint32_t first = list.indices[i];  // a quad's four vertices are in a row
        float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
        for (std::uint32_t k = first; k < first + 4; ++k) {
          const OverlayVertex& v = list.vertices[k];
          u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
          v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
        }
        int inked = 0;
        const std::size_t bytes = atlas.BytesPerPixel();  // alpha is the last byte
        for (int y = int(v0 * atlas.Height()); y < int(std::ceil(v1 * atlas.Height())); ++y)
          for (int x = int(u0 * atlas.Width()); x < int(std::ceil(u1 * atlas.Width())); ++x)
            inked += atlas.Pixels()[(std::size_t(y) * atlas.Width() + x) * bytes + bytes - 1] > 0;
        if (inked == 0) return false;
        ++quads;
      }
    }
    return quads > 0;
  }

  SceneObject* title = nullptr;
  TextLabel* score = nullptr;
};

TEST_F(GlyphDropTest, KeepsOnlyWhatIsShownAndBringsTheRestBackWhenItShows) {
  ui.BuildOverlay(kW, kH);
  const GlyphAtlas& atlas = ui.Atlas();
  ASSERT_EQ(atlas.GlyphCount(), 28u);
  ASSERT_GT(atlas.GetTexture().Height(), GlyphAtlas::kStartHeight);  // the title made it grow

  title->SetActive(false);
  ui.DropUnusedGlyphs();
  const OverlayDrawList& shown = ui.BuildOverlay(kW, kH);
  EXPECT_EQ(atlas.GlyphCount(), 2u);
  EXPECT_EQ(atlas.GetTexture().Height(), GlyphAtlas::kStartHeight);
  EXPECT_EQ(score->LayoutCount(), 2);
  EXPECT_TRUE(EveryGlyphIsInked(shown, atlas.GetTexture()));

  title->SetActive(true);
  const OverlayDrawList& again = ui.BuildOverlay(kW, kH);
  EXPECT_EQ(atlas.GlyphCount(), 28u);
  EXPECT_TRUE(EveryGlyphIsInked(again, atlas.GetTexture()));
}

}  // namespace

// Headless, the atlas keeps no pixels: glyphs get the same metrics and places, so layouts (and
// the controls' tap targets) are the same, and the texture holds nothing.
TEST(GlyphAtlasWithoutPixels, LaysOutAsWithPixelsAndHoldsNoTexture) {
  GlyphAtlas drawn, headless;
  headless.SetPixelsKept(false);
  for (char32_t c : std::u32string(U"Score 12 ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
    for (int size : {40, 200}) {
      const AtlasGlyph* a = drawn.Glyph(FontStyle::Regular, size, c);
      const AtlasGlyph* b = headless.Glyph(FontStyle::Regular, size, c);
      ASSERT_TRUE(a && b);
      EXPECT_EQ(std::tie(a->x, a->y, a->width, a->height),
                std::tie(b->x, b->y, b->width, b->height));
      EXPECT_EQ(a->advance, b->advance);
      EXPECT_EQ(a->xOffset, b->xOffset);
    }
  }
  drawn.Commit();
  headless.Commit();
  EXPECT_GT(drawn.GetTexture().Pixels().size(), 0u);
  EXPECT_EQ(headless.GetTexture().Pixels().size(), 0u);
  EXPECT_EQ(headless.Uv(512, 128), drawn.Uv(512, 128)) << "the same texture coordinates";
}
