#include "sdk/ads_local/local_banner_view.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace sdk::ads {
namespace {
constexpr const char* kBannerFormat = "banner";
}

LocalBannerView::LocalBannerView(LocalAdNetwork& network, std::string adUnitId, AdSize size,
                                 AdPosition position)
    : network_(network), adUnitId_(std::move(adUnitId)), size_(size), anchor_(position) {}

bool LocalBannerView::RefusedDestroyed(const char* what) const {
  if (!state_->destroyed) return false;
  engine::Log::Error(std::string("banner view destroyed: cannot ") + what);
  return true;
}

void LocalBannerView::LoadAd(const AdRequest&) {
  if (RefusedDestroyed("load")) return;
  network_.LoadFor(kBannerFormat, state_, weak_from_this());
}

void LocalBannerView::Show() {
  if (RefusedDestroyed("show")) return;
  hidden_ = false;
}

void LocalBannerView::Hide() {
  hidden_ = true;
}

void LocalBannerView::Destroy() {
  state_->destroyed = true;
}

void LocalBannerView::SetPosition(AdPosition position) {
  if (RefusedDestroyed("move")) return;
  anchor_ = position;
  useXY_ = false;
}

void LocalBannerView::SetPosition(int x, int y) {
  if (RefusedDestroyed("move")) return;
  x_ = x;
  y_ = y;
  useXY_ = true;
}

// A phone's density does not change when it turns: it comes from the screen's short side, so
// a landscape banner is no taller than a portrait one.
float LocalBannerView::Density() {
  const int side = std::min(engine::Screen::Width(), engine::Screen::Height());
  return static_cast<float>(side) / kDensityWidth;
}

float LocalBannerView::GetWidthInPixels() const {
  if (size_.IsSmartBanner()) return static_cast<float>(engine::Screen::Width());
  return static_cast<float>(size_.width) * Density();
}

// A phone on its side (400 dp high or less) gets the 32 dp strip, every other phone 50 dp. Height
// alone makes no tablet: today's tall phones are 800 dp high and still show a phone's banner.
float LocalBannerView::GetHeightInPixels() const {
  if (!size_.IsSmartBanner()) return static_cast<float>(size_.height) * Density();
  const float screenDp = static_cast<float>(engine::Screen::Height()) / Density();
  const float dp = screenDp <= 400 ? 32.0f : 50.0f;
  return dp * Density();
}

float LocalBannerView::PixelLeft() const {
  const float free = static_cast<float>(engine::Screen::Width()) - GetWidthInPixels();
  if (useXY_) return static_cast<float>(x_) * Density();
  switch (anchor_) {
    case AdPosition::TopLeft:
    case AdPosition::BottomLeft:
      return 0;
    case AdPosition::TopRight:
    case AdPosition::BottomRight:
      return free;
    default:
      return free / 2;
  }
}

float LocalBannerView::PixelBottom() const {
  const float screen = static_cast<float>(engine::Screen::Height());
  const float h = GetHeightInPixels();
  if (useXY_) return screen - static_cast<float>(y_) * Density() - h;
  switch (anchor_) {
    case AdPosition::Top:
    case AdPosition::TopLeft:
    case AdPosition::TopRight:
      return screen - h;
    case AdPosition::Center:
      return (screen - h) / 2;
    default:
      return 0;
  }
}

void LocalBannerView::Click() {
  std::weak_ptr<LocalBannerView> self = weak_from_this();
  network_.Raise(kBannerFormat, "opening", 0, [self] {
    if (auto view = self.lock(); view && view->OnAdOpening) view->OnAdOpening();
  });
  network_.Raise(kBannerFormat, "leaving_application", 0, [self] {
    if (auto view = self.lock(); view && view->OnAdLeavingApplication)
      view->OnAdLeavingApplication();
  });
}

}  // namespace sdk::ads
