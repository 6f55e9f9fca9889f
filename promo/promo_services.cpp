#include "promo/promo_services.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "promo/ad_scroller.h"
#include "promo/ad_spot.h"
#include "promo/ad_visible.h"
#include "promo/entry_column.h"
#include "promo/load_ads.h"
#include "widgets/ui_builder.h"

namespace plankrun {
namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec4;

constexpr int kPromoCanvasOrder = 40;  // above the level and menu screens
constexpr Vec2 kBubbleSize{220, 220};
// Anchored on the left, a little below the top of a reference-sized area pinned to the top of the
// screen: the parked place, (380, 860) from there, is the top-left corner at every window shape,
// clear of every screen's controls and of the game-over panel the bubble floats away from.
constexpr Vec2 kBubbleAnchor{0, 0.48f};
constexpr Vec2 kBubbleStart{540, 1200 - 0.48f * 1920};  // 1200 reference pixels up, unparked
constexpr Vec2 kEntrySize{880, 280};
constexpr float kEntrySpacing = 40;
constexpr int kIconSide = 128;
constexpr const char* kDefaultGameName = "More games";

std::string& CatalogueUrl() {
  static std::string url;
  return url;
}

// A round badge: a disc of `rim` with an inner disc of `fill`, and either a plus (the default
// bubble) or four small squares (the "more games" bubble) in white.
engine::SpritePtr Badge(Vec4 rim, Vec4 fill, bool grid) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(kIconSide * kIconSide * 4), 0);
  const float c = (kIconSide - 1) * 0.5f;
  for (int y = 0; y < kIconSide; ++y)
    for (int x = 0; x < kIconSide; ++x) {
      const float dx = x - c, dy = y - c;
      const float d = std::sqrt(dx * dx + dy * dy);
      Vec4 colour(0);
      if (d <= c) colour = d > c - 10 ? rim : fill;
      const float ax = std::abs(dx), ay = std::abs(dy);
      const bool mark = grid ? (ax > 6 && ax < 30 && ay > 6 && ay < 30)
                             : ((ax < 9 && ay < 36) || (ay < 9 && ax < 36));
      if (d <= c - 10 && mark) colour = Vec4(1);
      std::uint8_t* p = &px[static_cast<std::size_t>((y * kIconSide + x) * 4)];
      for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(std::lround(colour[k] * 255));
    }
  return engine::Sprite::Create(
      std::make_shared<engine::Texture>(kIconSide, kIconSide, std::move(px)));
}

// The canvas is the reference's width or height; a taller screen adds height below this area, so
// a place in it keeps its distance from the top. The bubble floats by screen position, over it all.
SceneObject& BubbleArea(engine::Runtime& rt, SceneObject& canvas) {
  SceneObject& area = rt.CreateObject<RectTransform>("BubbleArea", &canvas.GetTransform());
  auto* rect = area.GetTransformAs<RectTransform>();
  rect->SetAnchors({0, 1}, {1, 1});
  rect->SetPivot({0.5f, 1});
  rect->SetSizeDelta({0, engine::Canvas::kReferenceHeight});
  rect->SetAnchoredPosition({0, 0});
  return area;
}

SceneObject& BuildBubble(engine::Runtime& rt, SceneObject& canvas) {
  SceneObject& bubble =
      ui::Rect(rt, "MoreGame", BubbleArea(rt, canvas), kBubbleAnchor, kBubbleStart, kBubbleSize);
  auto& visible = bubble.AddComponent<AdVisible>();
  SceneObject& tap = ui::Rect(rt, "OnClickAds", bubble, {0.5f, 0.5f}, {0, 0}, kBubbleSize);
  auto& picture = tap.AddComponent<engine::Image>();
  picture.preserveAspect = true;
  visible.adImg = &picture;
  visible.adBtn = &tap.AddComponent<engine::Button>();
  visible.adText = &ui::Label(rt, "AdText", bubble, {0.5f, 0.0f}, {0, -30}, {420, 60}, "", 36);
  bubble.SetActive(false);  // the loader shows it once the catalogue is complete
  return bubble;
}

engine::Prefab EntryTemplate() {
  return {
      "AdSpot", [](engine::Runtime& rt) -> SceneObject& {
        SceneObject& entry = rt.CreateObject<RectTransform>("AdSpot");
        auto* rect = entry.GetTransformAs<RectTransform>();
        rect->SetSizeDelta(kEntrySize);
        entry.AddComponent<engine::Image>().color = {0.16f, 0.19f, 0.3f, 0.96f};
        auto& spot = entry.AddComponent<AdSpot>();
        SceneObject& picture = ui::Rect(rt, "AdImg", entry, {0, 0.5f}, {140, 0}, {240, 240});
        auto& image = picture.AddComponent<engine::Image>();
        image.preserveAspect = true;
        image.raycastTarget = false;
        spot.AdImg = &image;
        spot.AdText = &ui::Label(rt, "AdText", entry, {0, 0.5f}, {480, 50}, {420, 90}, "", 48,
                                 engine::TextAlign::Left);
        SceneObject& open = ui::Panel(rt, "OpenGameUrl", entry, {0, 0.5f}, {420, -70}, {300, 96},
                                      {0.95f, 0.62f, 0.18f, 1});
        spot.AdBttn = &open.AddComponent<engine::Button>();
        ui::Label(rt, "OpenGameUrlText", open, {0.5f, 0.5f}, {0, 0}, {300, 96}, "<b>Play</b>", 48);
        return entry;
      }};
}

SceneObject& BuildList(engine::Runtime& rt, SceneObject& canvas) {
  SceneObject& list = rt.CreateObject<RectTransform>("AdScrollList", &canvas.GetTransform());
  list.GetTransformAs<RectTransform>()->Stretch();
  list.AddComponent<engine::Image>().color = {0.03f, 0.04f, 0.09f, 0.88f};
  auto& scroller = list.AddComponent<AdScroller>();
  ui::Label(rt, "AdScrollTitle", list, {0.5f, 1.0f}, {0, -200}, {900, 140}, "<b>More games</b>",
            88);
  SceneObject& page = ui::Rect(rt, "PageRoot", list, {0.5f, 1.0f}, {0, -800}, {900, 1000});
  auto& column = page.AddComponent<EntryColumn>();
  column.spacing = kEntrySpacing;
  scroller.PageRootT = &page;
  scroller.SetItemTemplate(EntryTemplate());
  SceneObject& close =
      ui::Panel(rt, "CloseBtn", list, {0.5f, 0.0f}, {0, 220}, {420, 130}, {0.32f, 0.36f, 0.5f, 1});
  close.AddComponent<engine::Button>().onClick.AddPersistentListener(
      [&scroller] { scroller.CloseBtn(); });
  ui::Label(rt, "CloseBtnText", close, {0.5f, 0.5f}, {0, 0}, {420, 130}, "<b>Close</b>", 60);
  list.SetActive(false);
  return list;
}

}  // namespace

void SetPromoCatalogueUrl(std::string url) {
  CatalogueUrl() = std::move(url);
}

const std::string& PromoCatalogueUrl() {
  return CatalogueUrl();
}

void AddPromotion(engine::Runtime& rt, SceneObject& services) {
  SceneObject& canvas = rt.CreateObject<RectTransform>("PromoCanvas", &services.GetTransform());
  canvas.AddComponent<engine::Canvas>().sortOrder = kPromoCanvasOrder;
  // On the screens' reference, so the parked bubble stays on screen in a landscape window.
  canvas.AddComponent<engine::CanvasScaler>();
  SceneObject& bubble = BuildBubble(rt, canvas);
  SceneObject& list = BuildList(rt, canvas);

  auto& ads = services.AddComponent<LoadAds>();
  ads.AdJsonUrl = PromoCatalogueUrl();
  ads.MoreGame = &bubble;
  ads.AdScrollObj = list.GetComponent<AdScroller>();
  ads.defaultImg = Badge({0.98f, 0.78f, 0.2f, 1}, {0.93f, 0.36f, 0.24f, 1}, false);
  ads.MoreGameImg = Badge({0.98f, 0.78f, 0.2f, 1}, {0.2f, 0.45f, 0.85f, 1}, true);
  ads.defaultGameName = kDefaultGameName;
}

}  // namespace plankrun
