#pragma once
// A full-screen ad shown between two screens. Events may be raised on any thread; subscribe
// before the first load.
#include <functional>

#include "sdk/ads/ad_types.h"

namespace sdk::ads {

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;

  std::function<void()> OnAdLoaded;
  std::function<void(const AdError&)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;
  std::function<void()> OnAdLeavingApplication;

  virtual void LoadAd(const AdRequest& request) = 0;
  // False while a load is in progress and again once the ad has been shown.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

}  // namespace sdk::ads
