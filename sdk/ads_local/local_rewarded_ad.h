#pragma once
// A rewarded ad of the local ad network: a countdown that earns the reward when it runs out.
#include <memory>
#include <string>

#include "sdk/ads/rewarded_ad.h"
#include "sdk/ads_local/local_ad_network.h"

namespace sdk::ads {

class LocalRewardedAd : public RewardedAd, public std::enable_shared_from_this<LocalRewardedAd> {
 public:
  LocalRewardedAd(LocalAdNetwork& network, std::string adUnitId);

  void LoadAd(const AdRequest& request) override;
  bool IsLoaded() const override { return state_->loaded; }
  void Show() override;

 private:
  LocalAdNetwork& network_;
  std::string adUnitId_;
  std::shared_ptr<LoadState> state_ = std::make_shared<LoadState>();
};

}  // namespace sdk::ads
