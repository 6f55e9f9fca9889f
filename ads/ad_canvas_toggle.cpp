#include "ads/ad_canvas_toggle.h"

#include "ads/ads_controller.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace plankrun {

void AdCanvasToggle::OnStart() {
  SetCanvasActive(false);
}

void AdCanvasToggle::SetCanvasActive(bool setActive) {
  if (auto* canvas = GetComponent<engine::Canvas>())
    canvas->SetEnabled(setActive);
  else
    engine::Log::Error("AdCanvasToggle: no canvas on " + Object().name);
  AdsController* ads = AdsController::Instance();
  if (!ads) {
    engine::Log::Error("AdCanvasToggle: no AdsController in the loaded scenes");
    return;
  }
  if (setActive)
    ads->ShowBanner();
  else
    ads->DestroyBannerAd();
}

}  // namespace plankrun
