// Draws a UI test screen with the GL renderer under the offscreen driver and checks the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl_gles/gl_render_backend.h"
#include "engine/backends/sdl_gles/window.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// A vertical gradient with a lighter frame, to show sprites and their colours.
TexturePtr Badge(int size) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
      const bool frame = x < 4 || y < 4 || x >= size - 4 || y >= size - 4;
      p[0] = frame ? 255 : static_cast<std::uint8_t>(60 + y * 120 / size);
      p[1] = frame ? 255 : static_cast<std::uint8_t>(140 + y * 100 / size);
      p[2] = frame ? 255 : 90;
      p[3] = 255;
    }
  return std::make_shared<Texture>(size, size, std::move(px));
}

class UiRenderTest : public testing_support::HeadlessTest {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window_ = Window::Create({}, &error_).release();
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
    Screen::SetSize(1080, 1920);
  }

  // The UI drawn by the GL renderer into the suite's window.
  UiSystem& DrawnUi() {
    window_->PumpEvents();
    Rt().AddSubsystem(std::make_unique<InputSystem>());
    UiSystem& ui = Rt().AddSubsystem(std::make_unique<UiSystem>());
    auto backend = std::make_unique<GlRenderBackend>();
    EXPECT_TRUE(backend->Ok()) << backend->Error();
    Renderer& renderer = Rt().AddSubsystem(std::make_unique<Renderer>(std::move(backend)));
    renderer.SetOverlayProvider(&ui);
    return ui;
  }

  SceneObject& Rect(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 position,
                    Vec2 size) {
    SceneObject& obj = Rt().CreateObject<RectTransform>(name, &parent.GetTransform());
    auto& rt = *obj.GetTransformAs<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return obj;
  }

  TextLabel& Label(SceneObject& parent, const std::string& text, float size, bool rich = true) {
    SceneObject& obj = Rt().CreateObject<RectTransform>("label", &parent.GetTransform());
    obj.GetTransformAs<RectTransform>()->Stretch();
    TextLabel& label = rich ? obj.AddComponent<RichTextLabel>() : obj.AddComponent<TextLabel>();
    label.fontSize = size;
    label.alignment = TextAlign::Center;
    label.SetText(text);
    return label;
  }

  static inline Window* window_ = nullptr;
  static inline std::string error_;
};

TEST_F(UiRenderTest, DrawsTheUiTestScreen) {
  ASSERT_NE(window_, nullptr) << error_;
  UiSystem& ui = DrawnUi();

  SceneObject& canvas = Rt().CreateObject<RectTransform>("canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& panel = Rt().CreateObject<RectTransform>("panel", &canvas.GetTransform());
  panel.GetTransformAs<RectTransform>()->Stretch();
  panel.AddComponent<Image>().color = {0.12f, 0.14f, 0.22f, 1};

  SceneObject& title = Rect("title", canvas, {0.5f, 1}, {0, -200}, {1000, 200});
  Label(title, "<size=110><b>Plankrun</b></size>\n<i>UI test screen</i>", 60);

  SceneObject& score = Rect("score", canvas, {0.5f, 1}, {0, -420}, {1000, 120});
  Label(score,
        "Best <color=#ffcc00><b>128</b></color>   Apples <color=#ff4040>42</color>   "
        "<color=#40c0ffcc>cyan</color>",
        56);

  SpritePtr badge = Sprite::Create(Badge(64));
  for (int i = 0; i < 4; ++i) {
    SceneObject& tile = Rect("tile", canvas, {0.5f, 0.5f}, {-360.0f + i * 240.0f, 300}, {200, 200});
    Image& image = tile.AddComponent<Image>();
    image.sprite = badge;
    image.color = i == 3 ? Vec4(1, 1, 1, 0.4f) : Vec4(1);
  }

  const char* names[] = {"Play", "Levels", "Locked"};
  for (int i = 0; i < 3; ++i) {
    SceneObject& b = Rect(names[i], canvas, {0.5f, 0.5f}, {0, -60.0f - i * 200.0f}, {600, 150});
    b.AddComponent<Image>().color = {0.95f, 0.55f, 0.15f, 1};
    Button& button = b.AddComponent<Button>();
    button.interactable = i != 2;
    Label(b, names[i], 64, false).color = {0.1f, 0.1f, 0.1f, 1};
  }

  SceneObject& note = Rect("note", canvas, {0.5f, 0}, {0, 220}, {900, 260});
  TextLabel& wrapped = Label(note,
                             "<align=left>Hold to grow the plank, let go to drop it across the "
                             "gap. Unknown <tags> stay as text.",
                             44);
  wrapped.wrap = true;

  for (int i = 0; i < 3; ++i) {
    window_->PumpEvents();
    RunFrames(1);
    if (i < 2) window_->SwapBuffers();
  }
  const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
  const std::vector<std::uint8_t> px = window_->ReadPixels();
  // PLANKRUN_UI_SCREENSHOT keeps the picture (scripts/screenshots.sh uses it).
  const char* keep = std::getenv("PLANKRUN_UI_SCREENSHOT");
  const std::filesystem::path out = keep ? keep : TempDir() / "ui-test.png";
  EXPECT_TRUE(window_->SaveScreenshot(out.string()));
  window_->SwapBuffers();
  ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * h * 4);

  // Reads a pixel at a point in screen pixels from the bottom-left (the picture is top row first).
  const auto at = [&](Vec3 p) {
    const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
    const std::uint8_t* c = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return Vec3(c[0], c[1], c[2]);
  };
  // The panel colour away from everything.
  const Vec3 panelColour = at({w * 0.03f, h * 0.5f, 0});
  EXPECT_NEAR(panelColour.x, 0.12f * 255, 3);
  EXPECT_NEAR(panelColour.z, 0.22f * 255, 3);
  // A button's face near its left end (its label is centred), and the disabled one paler.
  const auto corner = [&](const char* name) {
    const auto c = Rt().FindByName(name)->GetTransformAs<RectTransform>()->GetWorldCorners();
    return Vec3(c[0].x + 8, (c[0].y + c[1].y) * 0.5f, 0);
  };
  const Vec3 play = at(corner("Play"));
  EXPECT_NEAR(play.x, 0.95f * 255, 4);
  EXPECT_NEAR(play.y, 0.55f * 255, 4);
  const Vec3 locked = at(corner("Locked"));
  EXPECT_LT(locked.x, play.x - 20);  // the disabled tint darkens and fades it into the panel
  // The title has dark panel and bright glyph pixels across its row.
  const auto titleCorners =
      Rt().FindByName("title")->GetTransformAs<RectTransform>()->GetWorldCorners();
  int bright = 0;
  for (float x = titleCorners[0].x; x < titleCorners[2].x; x += 1)
    for (float y = titleCorners[0].y; y < titleCorners[1].y; y += 2)
      if (at({x, y, 0}).x > 200) ++bright;
  EXPECT_GT(bright, 200);
  EXPECT_LE(ui.BuildOverlay(w, h).batches.size(), 4u);
}

// A picture decoded when first drawn: made once, drawn from the GPU's copy, and its pixels let go
// after the upload.
TEST_F(UiRenderTest, APictureMadeOnUseIsMadeOnceAndLetGoAfterItsUpload) {
  ASSERT_NE(window_, nullptr) << error_;
  DrawnUi();

  int made = 0;
  const TexturePtr badge = Badge(64);
  auto picture = std::make_shared<Texture>(64, 64, [&made, &badge] {
    ++made;
    return badge->Pixels();
  });
  SceneObject& canvas = Rt().CreateObject<RectTransform>("canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& tile = Rect("tile", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
  tile.AddComponent<Image>().sprite = Sprite::Create(picture);
  EXPECT_EQ(made, 0);

  for (int i = 0; i < 3; ++i) {
    window_->PumpEvents();
    RunFrames(1);
    if (i < 2) window_->SwapBuffers();
  }
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(picture->HoldsPixels());
  const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
  const std::vector<std::uint8_t> px = window_->ReadPixels();
  window_->SwapBuffers();
  ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * h * 4);
  // The badge's inside at the middle of the screen: its green is 140 + y * 100 / 64.
  const std::uint8_t* c = &px[(static_cast<std::size_t>(h / 2) * w + w / 2) * 4];
  EXPECT_NEAR(c[1], 140 + 32 * 100 / 64, 6);
  EXPECT_NEAR(c[2], 90, 4);
}

}  // namespace
