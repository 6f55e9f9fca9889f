#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

constexpr int kScreenW = 1080;
constexpr int kScreenH = 1920;

TexturePtr Checker(int w, int h) {
  return std::make_shared<Texture>(w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 200));
}

class UiDrawTest : public ui_test::UiFixture {
 protected:
  // A grid of tiles sharing one sprite over a plain background, every sixth tile labelled.
  void BuildTileScreen() {
    canvas = &MakeCanvas("canvas");
    SceneObject& bg = MakeRect("bg", *canvas, {0, 0}, {kScreenW, kScreenH});
    bg.AddComponent<Image>().color = {0.1f, 0.1f, 0.2f, 1};
    sprite = Sprite::Create(Checker(64, 64));
    for (int i = 0; i < 60; ++i) {
      const Vec2 at(40 + (i % 6) * 170, 100 + (i / 6) * 170);
      SceneObject& tile = MakeRect("tile" + std::to_string(i), *canvas, at, {150, 150});
      tile.AddComponent<Image>().sprite = sprite;
      if (i % 6 == 0) {
        SceneObject& l = MakeRect("label" + std::to_string(i), tile, {0, 0}, {150, 150});
        auto& label = l.AddComponent<TextLabel>();
        label.SetText(std::to_string(i));
        label.alignment = TextAlign::Center;
        labels.push_back(&label);
      }
    }
  }

  SceneObject* canvas = nullptr;
  SpritePtr sprite;
  std::vector<TextLabel*> labels;
};

TEST_F(UiDrawTest, TileScreenDrawsInFewBatches) {
  BuildTileScreen();
  ASSERT_EQ(labels.size(), 10u);
  const OverlayDrawList& list = ui.BuildOverlay(kScreenW, kScreenH);
  EXPECT_LE(list.batches.size(), 4u);
  std::uint32_t indices = 0;
  for (const OverlayBatch& b : list.batches) {
    EXPECT_EQ(b.firstIndex, indices);
    indices += b.indexCount;
  }
  EXPECT_EQ(indices, list.indices.size());
  // The background comes first and the labels last, whatever the batching did.
  EXPECT_EQ(list.batches.front().texture, &ui.Atlas().GetTexture());
  EXPECT_EQ(list.batches.back().texture, &ui.Atlas().GetTexture());
  // 61 quads of images plus at least one glyph per label.
  EXPECT_GE(list.indices.size(), (61u + 10u) * 6u);
}

TEST_F(UiDrawTest, DrawListIsRebuiltOnlyWhenSomethingChanged) {
  BuildTileScreen();
  SceneObject& tile = canvas->GetTransform().Child(3)->Object();
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"colour", [&] { tile.GetComponent<Image>()->color.a = 0.5f; }},
      {"tint",
       [&] {
         tile.GetComponent<Image>()->SetTint({1, 0, 0, 1});
       }},
      {"sprite", [&] { tile.GetComponent<Image>()->sprite = Sprite::Create(Checker(8, 8)); }},
      {"text", [&] { labels[2]->SetText("changed"); }},
      {"position",
       [&] {
         tile.GetTransform().SetLocalPosition({1, 2, 0});
       }},
      {"parent position",
       [&] {
         canvas->GetTransform().SetLocalScale({1, 1, 1.5f});
       }},
      {"inactive", [&] { tile.SetActive(false); }},
      {"component disabled", [&] { labels[0]->SetEnabled(false); }},
      {"sort order", [&] { canvas->GetComponent<Canvas>()->sortOrder = 3; }},
  };
  ui.BuildOverlay(kScreenW, kScreenH);
  int rebuilds = ui.RebuildCount();
  ui.BuildOverlay(kScreenW, kScreenH);
  RunFrames(2);
  ui.BuildOverlay(kScreenW, kScreenH);
  labels[1]->SetText(labels[1]->Text());  // same text
  ui.BuildOverlay(kScreenW, kScreenH);
  EXPECT_EQ(ui.RebuildCount(), rebuilds);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply();
    ui.BuildOverlay(kScreenW, kScreenH);
    EXPECT_EQ(ui.RebuildCount(), rebuilds + 1);
    ui.BuildOverlay(kScreenW, kScreenH);
    EXPECT_EQ(ui.RebuildCount(), rebuilds + 1);
    rebuilds = ui.RebuildCount();
  }
  ui.BuildOverlay(kScreenW / 2, kScreenH / 2);
  EXPECT_EQ(ui.RebuildCount(), rebuilds + 1);
}

TEST_F(UiDrawTest, TextIsLaidOutOnlyWhenItChanges) {
  SceneObject& c = MakeCanvas("canvas");
  SceneObject& obj = MakeRect("score", c, {0, 0}, {400, 100});
  auto& label = obj.AddComponent<TextLabel>();
  label.SetText("12");
  ui.BuildOverlay(kScreenW, kScreenH);
  EXPECT_EQ(label.LayoutCount(), 1);
  label.color = {1, 0, 0, 1};
  label.alignment = TextAlign::Right;
  label.SetText("12");
  obj.GetTransform().SetLocalPosition({5, 5, 0});
  ui.BuildOverlay(kScreenW, kScreenH);
  EXPECT_EQ(label.LayoutCount(), 1);
  label.SetText("13");
  ui.BuildOverlay(kScreenW, kScreenH);
  EXPECT_EQ(label.LayoutCount(), 2);
}

// A label that only moves (the floating bubble's) is carried, not emitted again glyph by glyph.
TEST_F(UiDrawTest, AMovingLabelCarriesItsGlyphsToTheNewPlace) {
  SceneObject& c = MakeCanvas("canvas");
  SceneObject& obj = MakeRect("bubble", c, {100, 100}, {400, 100});
  auto& label = obj.AddComponent<TextLabel>();
  label.SetText("Comet Courier");
  const std::vector<OverlayVertex> before = ui.BuildOverlay(kW, kH).vertices;
  ASSERT_FALSE(before.empty());
  for (int frame = 1; frame <= 30; ++frame) {
    obj.GetTransformAs<RectTransform>()->SetAnchoredPosition({100.0f + frame, 100.0f - frame});
    ui.BuildOverlay(kW, kH);
  }
  const std::vector<OverlayVertex> after = ui.BuildOverlay(kW, kH).vertices;
  EXPECT_EQ(label.LayoutCount(), 1);
  EXPECT_EQ(label.GlyphEmitCount(), 1);
  ASSERT_EQ(after.size(), before.size());
  // Every vertex went the same way: right and down.
  const float dx = after[0].x - before[0].x, dy = after[0].y - before[0].y;
  EXPECT_GT(dx, 0);
  EXPECT_LT(dy, 0);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(after[i].x - before[i].x, dx, 1e-3f);
    EXPECT_NEAR(after[i].y - before[i].y, dy, 1e-3f);
    EXPECT_EQ(after[i].u, before[i].u);
  }
  label.color = {1, 0, 0, 1};  // a new look is emitted again
  ui.BuildOverlay(kW, kH);
  EXPECT_EQ(label.GlyphEmitCount(), 2);
  EXPECT_EQ(ui.BuildOverlay(kW, kH).vertices[0].g, 0);
}

// Bounds of the quads drawn for one label, in screen pixels.
struct Box {
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

Box Bounds(const OverlayDrawList& list) {
  Box b;
  for (const OverlayVertex& v : list.vertices) {
    b.minX = std::min(b.minX, v.x), b.maxX = std::max(b.maxX, v.x);
    b.minY = std::min(b.minY, v.y), b.maxY = std::max(b.maxY, v.y);
  }
  return b;
}

TEST_F(UiDrawTest, LabelAlignsAndWrapsInsideItsRectangle) {
  SceneObject& c = MakeCanvas("canvas");
  SceneObject& obj = MakeRect("label", c, {100, 100}, {600, 300});
  auto& label = obj.AddComponent<RichTextLabel>();
  label.fontSize = 50;
  label.SetText("<b>Best</b> <color=#ffcc00>42</color>");
  EXPECT_EQ(label.VisibleText(), "Best 42");

  label.alignment = TextAlign::Left;
  const Box left = Bounds(ui.BuildOverlay(kScreenW, kScreenH));
  EXPECT_NEAR(left.minX, 100, 8);
  EXPECT_LT(left.maxX, 450);
  label.alignment = TextAlign::Right;
  const Box right = Bounds(ui.BuildOverlay(kScreenW, kScreenH));
  EXPECT_NEAR(right.maxX, 700, 8);
  // Middle of the rectangle vertically, one line high.
  EXPECT_NEAR((right.minY + right.maxY) * 0.5f, 250, 12);
  EXPECT_LT(right.maxY - right.minY, 70);

  // Too wide for its rectangle: wrapping breaks it at the space onto a second line.
  RectOf(obj).SetSizeDelta({150, 300});
  label.wrap = true;
  const Box wrapped = Bounds(ui.BuildOverlay(kScreenW, kScreenH));
  EXPECT_GT(wrapped.maxY - wrapped.minY, 90);
  EXPECT_LE(wrapped.maxX, 100 + 150 + 4);

  // The coloured run keeps its own colour, the rest takes the label's.
  bool sawGold = false, sawWhite = false;
  for (const OverlayVertex& v : ui.BuildOverlay(kScreenW, kScreenH).vertices) {
    sawGold |= v.r == 255 && v.g == 204 && v.b == 0;
    sawWhite |= v.r == 255 && v.g == 255 && v.b == 255;
  }
  EXPECT_TRUE(sawGold);
  EXPECT_TRUE(sawWhite);
}

TEST_F(UiDrawTest, ImageQuadCoversItsCornersWithItsSprite) {
  SceneObject& c = MakeCanvas("canvas");
  SceneObject& obj = MakeRect("holder", c, {100, 40}, {400, 100});
  auto& image = obj.AddComponent<Image>();
  TexturePtr tex = Checker(64, 32);
  // Reaches past the texture: clamped to its right and bottom edges.
  image.sprite = Sprite::Create(tex, {48, 16, 32, 32});
  EXPECT_FLOAT_EQ(image.sprite->Rect().width, 16);
  EXPECT_FLOAT_EQ(image.sprite->Rect().height, 16);

  const OverlayDrawList& list = ui.BuildOverlay(kScreenW, kScreenH);
  ASSERT_EQ(list.vertices.size(), 4u);
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].texture, tex.get());
  const auto corners = RectOf(obj).GetWorldCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(list.vertices[i].x, corners[std::size_t(i)].x);
    EXPECT_FLOAT_EQ(list.vertices[i].y, corners[std::size_t(i)].y);
  }
  // Bottom-left samples the sprite's bottom-left: u = 48/64, v = 32/32 (v grows downwards).
  EXPECT_FLOAT_EQ(list.vertices[0].u, 0.75f);
  EXPECT_FLOAT_EQ(list.vertices[0].v, 1.0f);
  EXPECT_FLOAT_EQ(list.vertices[2].u, 1.0f);
  EXPECT_FLOAT_EQ(list.vertices[2].v, 0.5f);
}

TEST_F(UiDrawTest, ButtonTintsItsGraphicByState) {
  SceneObject& c = MakeCanvas("canvas");
  SceneObject& obj = MakeRect("b", c, {0, 0}, {200, 100});
  auto& image = obj.AddComponent<Image>();
  auto& button = obj.AddComponent<Button>();
  RunFrames(1);
  EXPECT_EQ(image.Tint(), button.normalColor);
  Press({10, 10});
  EXPECT_EQ(image.Tint(), button.pressedColor);
  Release({10, 10});
  button.interactable = false;
  RunFrames(1);
  EXPECT_EQ(image.Tint(), button.disabledColor);
}

}  // namespace
