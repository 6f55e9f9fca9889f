#include "ads/ad_services.h"

#include "ads/ad_canvas_toggle.h"
#include "ads/ads_controller.h"
#include "widgets/ui_builder.h"

namespace plankrun {
namespace {
// Above every game screen; the ad network draws its own creatives higher still.
constexpr int kAdCanvasSortOrder = 500;
// The strip the full-width banner lies on, in reference pixels.
constexpr float kBannerStripHeight = 170;
const engine::Vec4 kBannerStripColour{0.05f, 0.07f, 0.12f, 0.55f};
}  // namespace

void AddAdServices(engine::Runtime& rt, engine::SceneObject& services) {
  services.AddComponent<AdsController>();
  engine::SceneObject& canvas = ui::Canvas(rt, "AdCanvas", kAdCanvasSortOrder);
  canvas.GetTransform().SetParent(&services.GetTransform(), false);
  ui::Panel(rt, "BannerHolder", canvas, {0.5f, 0.0f}, {0, kBannerStripHeight / 2},
            {engine::Canvas::kReferenceWidth, kBannerStripHeight}, kBannerStripColour)
      .GetComponent<engine::Image>()
      ->raycastTarget = false;
  canvas.AddComponent<AdCanvasToggle>();
}

}  // namespace plankrun
