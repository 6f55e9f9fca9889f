#pragma once
// The promotion as the game builds it (the services object, its canvas, the bubble and the list)
// in a headless runtime with a UI system, links only logged.
#include <memory>

#include "engine/platform/open_url.h"
#include "engine/ui/ui_system.h"
#include "promo/ad_scroller.h"
#include "promo/ad_visible.h"
#include "promo/load_ads.h"
#include "promo/promo_services.h"
#include "tests/support/headless.h"

namespace promo_test {

class PromoTest : public testing_support::HeadlessTest {
 protected:
  PromoTest() {
    engine::SetOpenUrlHeadless(true);
    Rt().AddSubsystem(std::make_unique<engine::UiSystem>());
  }
  ~PromoTest() override { plankrun::SetPromoCatalogueUrl(""); }

  // Builds the services with this catalogue address; LoadAds starts on the next frame.
  plankrun::LoadAds& Build(const std::string& url) {
    plankrun::SetPromoCatalogueUrl(url);
    engine::SceneObject* services = nullptr;
    {
      engine::Runtime::BuildScope scope(Rt());
      services = &Rt().CreateObject("Services");
      plankrun::AddPromotion(Rt(), *services);
    }
    return *services->GetComponent<plankrun::LoadAds>();
  }
  engine::SceneObject& Bubble(plankrun::LoadAds& ads) { return *ads.MoreGame; }
  plankrun::AdVisible& Visible(plankrun::LoadAds& ads) {
    return *ads.MoreGame->GetComponent<plankrun::AdVisible>();
  }
};

}  // namespace promo_test
