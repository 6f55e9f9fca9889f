#include "promo/load_ads.h"

#include <algorithm>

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
  KeepWithinLimits();
  if (!adInfoRoot.AdsInfo.empty()) DownloadImages();
}

void LoadAds::KeepWithinLimits() {
  std::vector<AdsInfo> kept;
  std::size_t pastCount = 0;
  for (std::size_t i = 0; i < adInfoRoot.AdsInfo.size(); ++i) {
    AdsInfo& r = adInfoRoot.AdsInfo[i];
    const std::string record = "promotion: record " + std::to_string(i);
    if (std::max({r.BubbleUrl.size(), r.ImgUrl.size(), r.GameUrl.size()}) >
        PromoUtils::kMaxLinkLength) {
      engine::Log::Info(record + " left out: an address is longer than " +
                        std::to_string(PromoUtils::kMaxLinkLength) + " characters");
      continue;
    }
    if (kept.size() == PromoUtils::kMaxRecords) {
      ++pastCount;
      continue;
    }
    std::string name = PromoUtils::CutToCharacters(r.GameName, PromoUtils::kMaxNameLength);
    if (name.size() != r.GameName.size()) {
      engine::Log::Info(record + "'s name cut to " + std::to_string(PromoUtils::kMaxNameLength) +
                        " characters");
      r.GameName = std::move(name);
    }
    kept.push_back(std::move(r));
  }
  if (pastCount > 0)
    engine::Log::Info("promotion: " + std::to_string(pastCount) + " records past the first " +
                      std::to_string(PromoUtils::kMaxRecords) + " left out");
  adInfoRoot.AdsInfo = std::move(kept);
}

bool LoadAds::Fits(std::size_t bytes) {
  if (decodedBytes + bytes <= PromoUtils::kMaxDecodedBytes) return true;
  engine::Log::Info("promotion: records " + std::to_string(downloadCount) + " to " +
                    std::to_string(adInfoRoot.AdsInfo.size() - 1) +
                    " left out: their pictures would pass " +
                    std::to_string(PromoUtils::kMaxDecodedBytes >> 20) + " MiB decoded");
  // What fits is a complete catalogue of its own.
  adInfoRoot.AdsInfo.resize(static_cast<std::size_t>(downloadCount));
  bubbleSprite.reset();
  if (!adRoot.empty()) ShowBubble();
  return false;
}

namespace {

std::size_t DecodedSize(const engine::SpritePtr& sprite) {
  const engine::TexturePtr& t = sprite ? sprite->GetTexture() : nullptr;
  return t ? t->ByteSize() : 0;
}

}  // namespace

void LoadAds::DownloadImages() {
  if (downloadCount < 0 || downloadCount >= static_cast<int>(adInfoRoot.AdsInfo.size())) return;
  const AdsInfo& r = adInfoRoot.AdsInfo[downloadCount];
  StartRoutine(PromoUtils::GetTextureRequest(
      r.BubbleUrl, r.BubbleWidth, r.BubbleHight,
      [this](engine::SpritePtr sprite) { OnBubble(std::move(sprite)); }, imageLimits));
}

void LoadAds::OnBubble(engine::SpritePtr sprite) {
  if (!Fits(DecodedSize(sprite))) return;
  bubbleSprite = std::move(sprite);
  const AdsInfo& r = adInfoRoot.AdsInfo[downloadCount];
  StartRoutine(PromoUtils::GetTextureRequest(
      r.ImgUrl, r.ImgWidth, r.ImgHight, [this](engine::SpritePtr game) { OnGame(std::move(game)); },
      imageLimits));
}

void LoadAds::OnGame(engine::SpritePtr sprite) {
  const std::size_t bytes = DecodedSize(bubbleSprite) + DecodedSize(sprite);
  if (!Fits(bytes)) return;
  decodedBytes += bytes;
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
