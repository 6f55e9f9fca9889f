#pragma once
// A banner of the local ad network. It shows by itself once loaded, unless it was hidden; the
// network's stage draws it. Positions are density-independent pixels from the top-left.
#include <memory>
#include <string>

#include "sdk/ads/banner_view.h"
#include "sdk/ads_local/local_ad_network.h"

namespace sdk::ads {

class LocalBannerView : public BannerView, public std::enable_shared_from_this<LocalBannerView> {
 public:
  // A phone's screen is about this many density-independent pixels across its short side.
  static constexpr float kDensityWidth = 360;

  LocalBannerView(LocalAdNetwork& network, std::string adUnitId, AdSize size, AdPosition position);

  void LoadAd(const AdRequest& request) override;
  void Show() override;
  void Hide() override;
  void Destroy() override;
  void SetPosition(AdPosition position) override;
  void SetPosition(int x, int y) override;
  float GetWidthInPixels() const override;
  float GetHeightInPixels() const override;

  bool Loaded() const { return state_->loaded; }
  bool Hidden() const { return hidden_; }
  bool Destroyed() const { return state_->destroyed; }
  // Where it lies on the screen, in pixels from the bottom-left: x, y of its bottom-left corner.
  float PixelLeft() const;
  float PixelBottom() const;
  // A click on the creative: the player is sent to the advertiser.
  void Click();

 private:
  static float Density();
  // A destroyed view does nothing more: the call is refused with an error line.
  bool RefusedDestroyed(const char* what) const;

  LocalAdNetwork& network_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition anchor_;
  bool useXY_ = false;
  int x_ = 0;
  int y_ = 0;
  bool hidden_ = false;
  std::shared_ptr<LoadState> state_ = std::make_shared<LoadState>();
};

}  // namespace sdk::ads
