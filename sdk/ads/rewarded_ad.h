#pragma once
// A full-screen ad that earns the player a reward when watched to the end. Events may be raised
// on any thread; subscribe before the first load.
#include <functional>

#include "sdk/ads/ad_types.h"

namespace sdk::ads {

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;

  std::function<void()> OnAdLoaded;
  std::function<void(const AdError&)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void(const AdError&)> OnAdFailedToShow;
  std::function<void()> OnAdClosed;
  std::function<void(const Reward&)> OnUserEarnedReward;

  virtual void LoadAd(const AdRequest& request) = 0;
  // False while a load is in progress and again once the ad has been shown.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

}  // namespace sdk::ads
