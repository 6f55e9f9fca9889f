#pragma once
// A banner drawn over the game. Positions are in the SDK's units: origin at the top-left of the
// screen, y down. Events may be raised on any thread; subscribe before the first load.
#include <functional>

#include "sdk/ads/ad_types.h"

namespace sdk::ads {

class BannerView {
 public:
  virtual ~BannerView() = default;

  std::function<void()> OnAdLoaded;
  std::function<void(const AdError&)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;
  std::function<void()> OnAdLeavingApplication;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual void SetPosition(AdPosition position) = 0;
  virtual void SetPosition(int x, int y) = 0;
  virtual float GetWidthInPixels() const = 0;
  virtual float GetHeightInPixels() const = 0;
};

}  // namespace sdk::ads
