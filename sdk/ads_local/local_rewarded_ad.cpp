#include "sdk/ads_local/local_rewarded_ad.h"

#include "sdk/ads_local/ad_stage.h"

namespace sdk::ads {
namespace {
constexpr const char* kRewardedFormat = "rewarded";
}

LocalRewardedAd::LocalRewardedAd(LocalAdNetwork& network, std::string adUnitId)
    : network_(network), adUnitId_(std::move(adUnitId)) {}

void LocalRewardedAd::LoadAd(const AdRequest&) {
  network_.LoadFor(kRewardedFormat, state_, weak_from_this());
}

void LocalRewardedAd::Show() {
  std::shared_ptr<LocalRewardedAd> self = shared_from_this();
  AdStage* stage = network_.Stage();
  if (!state_->loaded || !stage || stage->Showing()) {
    const AdError error{state_->loaded ? "another ad is showing" : "the ad is not loaded"};
    network_.Raise(kRewardedFormat, "failed_to_show", 0, [self, error] {
      if (self->OnAdFailedToShow) self->OnAdFailedToShow(error);
    });
    return;
  }
  state_->loaded = false;
  FullScreenShow show;
  show.format = kRewardedFormat;
  show.rewarded = true;
  show.fireOpening = [self] {
    if (self->OnAdOpening) self->OnAdOpening();
  };
  show.fireClosed = [self] {
    if (self->OnAdClosed) self->OnAdClosed();
  };
  show.fireReward = [self] {
    if (self->OnUserEarnedReward) self->OnUserEarnedReward(Reward{"continue", 1});
  };
  stage->Present(std::move(show));
}

}  // namespace sdk::ads
