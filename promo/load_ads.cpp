#include "promo/load_ads.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/open_url.h"
#include "promo/ad_spot.h"

namespace plankrun {

void LoadAds::OnStart() {
  if (AdJsonUrl.empty()) {
    engine::Log::Info("promotion off: no catalogue address");
    return;
  }
  StartRoutine(PromoUtils::DownLoadJson<AdInfoRoot>(
      AdJsonUrl, adInfoRoot,
      [this](AdInfoRoot response, bool success) { OnCatalogue(std::move(response), success); },
      catalogueLimits));
}

void LoadAds::OnCatalogue(AdInfoRoot response, bool success) {
  if (!success) {
    engine::Log::Error(kCatalogueFailed);
    return;
  }
  adInfoRoot = std::move(response);
  if (!adInfoRoot.AdsInfo.empty()) DownloadImages();
}

void LoadAds::DownloadImages() {
  if (downloadCount < 0 || downloadCount >= static_cast<int>(adInfoRoot.AdsInfo.size())) return;
  const AdsInfo& r = adInfoRoot.AdsInfo[downloadCount];
  StartRoutine(PromoUtils::GetTextureRequest(
      r.BubbleUrl, r.BubbleWidth, r.BubbleHight,
      [this](engine::SpritePtr sprite) { OnBubble(std::move(sprite)); }, imageLimits));
}

void LoadAds::OnBubble(engine::SpritePtr sprite) {
  bubbleSprite = std::move(sprite);
  const AdsInfo& r = adInfoRoot.AdsInfo[downloadCount];
  StartRoutine(PromoUtils::GetTextureRequest(
      r.ImgUrl, r.ImgWidth, r.ImgHight, [this](engine::SpritePtr game) { OnGame(std::move(game)); },
      imageLimits));
}

void LoadAds::OnGame(engine::SpritePtr sprite) {
  const AdsInfo& r = adInfoRoot.AdsInfo[downloadCount];
  adRoot.emplace_back(r.GameName, r.BubbleWidth, r.BubbleHight, std::move(bubbleSprite), r.ImgWidth,
                      r.ImgHight, std::move(sprite), r.GameUrl);
  engine::Trace::Event("promo_record",
                       {{"index", static_cast<std::int64_t>(downloadCount)}, {"name", r.GameName}});
  ++downloadCount;
  if (downloadCount < static_cast<int>(adInfoRoot.AdsInfo.size()))
    DownloadImages();
  else
    ShowBubble();
}

void LoadAds::ShowBubble() {
  if (MoreGame)
    MoreGame->SetActive(true);
  else
    engine::Log::Error("LoadAds has no bubble object to show");
}

void LoadAds::AdStartAfterFewSecond() {
  StartRoutine(VisibleAdSpot());
}

engine::Routine LoadAds::VisibleAdSpot() {
  co_await engine::Seconds{kBubbleDelaySeconds};
  ShowBubble();
}

void LoadAds::OpenMoreGameScroll() {
  if (!AdScrollObj) {
    engine::Log::Error("LoadAds has no promotion list to open");
    return;
  }
  if (!loaded) {
    AdScrollObj->CreateAdSpot(static_cast<int>(adRoot.size()), [this] {
      loaded = true;
      ImgAndUrlLink();
    });
  }
  AdScrollObj->Object().SetActive(true);
}

void LoadAds::ImgAndUrlLink() {
  const auto& items = AdScrollObj->ItemList;
  for (std::size_t i = 0; i < items.size() && i < adRoot.size(); ++i) {
    if (!items[i]) continue;
    auto* spot = items[i]->GetComponent<AdSpot>();
    if (!spot) continue;
    const AdsData& record = adRoot[i];
    if (spot->AdImg) spot->AdImg->sprite = record.GameImg;
    if (spot->AdText) spot->AdText->SetText(record.GameName);
    if (spot->AdBttn)
      spot->AdBttn->onClick.AddListener([url = record.GameUrl] { engine::OpenUrl(url); });
  }
}

}  // namespace plankrun
