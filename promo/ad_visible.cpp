#include "promo/ad_visible.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/trace.h"
#include "engine/platform/open_url.h"
#include "promo/load_ads.h"

namespace plankrun {

void AdVisible::OnCreate() {
  selfRect = Object().GetTransformAs<engine::RectTransform>();
  screenWidth = static_cast<float>(engine::Screen::Width());
  screenHeight = static_cast<float>(engine::Screen::Height());
}

void AdVisible::OnEnable() {
  LoadAds* ads = LoadAds::Instance();
  if (!ads || !adImg || !adBtn) {
    engine::Log::Error("AdVisible on '" + Object().name + "' is missing its catalogue or controls");
    return;
  }
  std::function<void()> tap;
  const char* shown = kCaseGame;
  std::string name;
  if (ads->adRoot.empty()) {
    shown = kCaseDefault;
    adImg->sprite = ads->defaultImg;
    name = ads->defaultGameName;
    if (adText) adText->SetText(name);
    tap = [this] {
      if (LoadAds* now = LoadAds::Instance()) OnClickAds(now->defaultUrl);
    };
  } else if (ads->AdScroller) {
    shown = kCaseList;
    adImg->sprite = ads->MoreGameImg;
    tap = [] {
      if (LoadAds* now = LoadAds::Instance()) now->OpenMoreGameScroll();
    };
  } else {
    // The last picture arrives when the network says: a draw from the game's stream then would
    // move every later pillar.
    const int no =
        engine::Random::Service("promo_bubble").Range(0, static_cast<int>(ads->adRoot.size()));
    const AdsData& record = ads->adRoot[no];
    adImg->sprite = record.GameImg;
    name = record.GameName;
    if (adText) adText->SetText(name);
    tap = [this, no] {
      LoadAds* now = LoadAds::Instance();
      if (now && no < static_cast<int>(now->adRoot.size())) OnClickAds(now->adRoot[no].GameUrl);
    };
  }
  engine::Trace::Event("bubble_enabled", {{"case", shown}, {"name", name}});
  adBtn->onClick.AddListener(std::move(tap));
}

void AdVisible::OnUpdate() {
  if (!BubbleMovement) return;
  engine::Transform& t = GetTransform();
  // Under a canvas scale the position read back is off by a rounding error, enough to cross an
  // edge test early; the exact value is kept while nothing else has moved the bubble.
  const engine::Vec3 now = t.Position();
  const engine::Vec3 from = tracking && now == readBack ? exact : now;
  exact = from + engine::Vec3(horizontalSpeed, verticalSpeed, 0);
  t.SetPosition(exact);
  readBack = t.Position();
  tracking = true;
  const engine::Vec3 p = exact;
  const auto margin = static_cast<float>(offset);
  if (p.x > screenWidth - margin || p.x < margin) horizontalSpeed = -horizontalSpeed;
  if (p.y > screenHeight - margin || p.y < margin) verticalSpeed = -verticalSpeed;
}

void AdVisible::OnDisable() {
  if (adBtn) adBtn->onClick.RemoveAllListeners();
}

void AdVisible::OnClickAds(const std::string& url) {
  engine::Log::Info("url " + url);
  engine::OpenUrl(url);
}

void AdVisible::SetPosition(bool movement, engine::Vec2 pos) {
  BubbleMovement = movement;
  // The bubble may be parked before it was ever shown, when OnCreate has not run yet.
  engine::RectTransform* rect =
      selfRect ? selfRect : Object().GetTransformAs<engine::RectTransform>();
  if (movement) return;
  if (rect) rect->SetAnchoredPosition(pos);
  engine::Trace::Event("bubble_parked", {{"x", pos.x}, {"y", pos.y}});
}

AdVisible* PromoBubble() {
  LoadAds* loader = LoadAds::Instance();
  if (!loader || !loader->MoreGame) return nullptr;
  return loader->MoreGame->GetComponent<AdVisible>();
}

}  // namespace plankrun
