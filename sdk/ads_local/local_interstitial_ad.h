#pragma once
// An interstitial of the local ad network: a full-screen house creative with a close control.
#include <memory>
#include <string>

#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads_local/local_ad_network.h"

namespace sdk::ads {

class LocalInterstitialAd : public InterstitialAd,
                            public std::enable_shared_from_this<LocalInterstitialAd> {
 public:
  LocalInterstitialAd(LocalAdNetwork& network, std::string adUnitId);

  void LoadAd(const AdRequest& request) override;
  bool IsLoaded() const override { return state_->loaded; }
  void Show() override;
  void Destroy() override { state_->destroyed = true; }

 private:
  LocalAdNetwork& network_;
  std::string adUnitId_;
  std::shared_ptr<LoadState> state_ = std::make_shared<LoadState>();
};

}  // namespace sdk::ads
