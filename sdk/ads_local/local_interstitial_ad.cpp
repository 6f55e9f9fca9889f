#include "sdk/ads_local/local_interstitial_ad.h"

#include "engine/core/log.h"
#include "sdk/ads_local/ad_stage.h"

namespace sdk::ads {
namespace {
constexpr const char* kInterstitialFormat = "interstitial";
}

LocalInterstitialAd::LocalInterstitialAd(LocalAdNetwork& network, std::string adUnitId)
    : network_(network), adUnitId_(std::move(adUnitId)) {}

void LocalInterstitialAd::LoadAd(const AdRequest&) {
  if (state_->destroyed) {
    engine::Log::Error("local ad network: a destroyed interstitial cannot load");
    return;
  }
  network_.LoadFor(kInterstitialFormat, state_, weak_from_this());
}

void LocalInterstitialAd::Show() {
  AdStage* stage = network_.Stage();
  if (!state_->loaded || state_->destroyed || !stage || stage->Showing()) {
    engine::Log::Error(
        "local ad network: interstitial not shown (not loaded, or another ad shows)");
    return;
  }
  state_->loaded = false;  // an ad is shown once; the game loads the next one
  std::shared_ptr<LocalInterstitialAd> self = shared_from_this();
  FullScreenShow show;
  show.format = kInterstitialFormat;
  show.fireOpening = [self] {
    if (self->OnAdOpening) self->OnAdOpening();
  };
  show.fireClosed = [self] {
    if (self->OnAdClosed) self->OnAdClosed();
  };
  stage->Present(std::move(show));
}

}  // namespace sdk::ads
