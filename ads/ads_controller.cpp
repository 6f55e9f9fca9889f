#include "ads/ads_controller.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"

namespace plankrun {

void AdsController::OnStart() {
  sdk_ = sdk::ads::AdsSdk::CurrentShared();
  if (sdk_) {
    sdk_->SetiOSAppPauseOnBackground(true);
    sdk::ads::RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment =
        sdk::ads::TagForChildDirectedTreatment::Unspecified;
    sdk_->SetRequestConfiguration(configuration);
    engine::Ref<AdsController> self(this);
    sdk::ads::AdsSdk* sdk = sdk_.get();
    sdk_->Initialize([self, sdk](const sdk::ads::InitializationStatus& status) {
      // The SDK may call this on its own thread: act on the main loop.
      sdk->ExecuteInUpdate([self, status] {
        if (AdsController* controller = self.Get()) controller->HandleInitCompleteAction(status);
      });
    });
  } else {
    engine::Log::Error("AdsController: no ads SDK installed; no ads will load");
  }
  InvokeRepeating(&AdsController::CacheVideo, kCacheVideoPeriod, kCacheVideoPeriod);
  InvokeRepeating(&AdsController::CacheInterstitial, kCacheInterstitialPeriod,
                  kCacheInterstitialPeriod);
}

void AdsController::HandleInitCompleteAction(const sdk::ads::InitializationStatus&) {
  engine::Log::Info("==== Initialization complete");
  RequestBannerAd();
  RequestAndLoadInterstitialAd();
  RequestAndLoadRewardedAd();
}

std::function<void()> AdsController::OnMainLoop(void (AdsController::*handler)()) {
  std::weak_ptr<char> alive = Token();
  sdk::ads::AdsSdk* sdk = sdk_.get();
  return [alive, sdk, handler, this] {
    sdk->ExecuteInUpdate([alive, handler, this] {
      if (!alive.expired()) (this->*handler)();
    });
  };
}

sdk::ads::AdRequest AdsController::CreateAdRequest() {
  engine::Log::Info("==== CreateAdRequest");
  return sdk::ads::AdRequest{};
}

void AdsController::RequestBannerAd() {
  if (!sdk_) return;
  if (bannerView) bannerView->Destroy();
  bannerView = sdk_->CreateBannerView(BannerViewID, sdk::ads::AdSize::SmartBanner(),
                                      sdk::ads::AdPosition::Bottom);
  bannerDestroyed_ = false;
  bannerView->OnAdLoaded = OnMainLoop(&AdsController::HandleAdLoaded);
  bannerView->OnAdFailedToLoad =
      OnMainLoopIgnoring<sdk::ads::AdError>(&AdsController::HandleAdFailedToLoad);
  bannerView->OnAdOpening = OnMainLoop(&AdsController::HandleAdOpening);
  bannerView->OnAdClosed = OnMainLoop(&AdsController::HandleAdClosed);
  bannerView->OnAdLeavingApplication = OnMainLoop(&AdsController::HandleAdLeavingApplication);
  if (!bannerWanted_) bannerView->Hide();
  bannerView->LoadAd(CreateAdRequest());
}

void AdsController::ShowBanner() {
  engine::Log::Info("==== ShowBanner");
  bannerWanted_ = true;
  if (!bannerView) return;
  // A destroyed view shows nothing again: ask for a new banner, which shows once it has loaded.
  if (bannerDestroyed_) {
    RequestBannerAd();
    return;
  }
  bannerView->Show();
}

void AdsController::ShowBanner(sdk::ads::AdPosition adPos) {
  if (!bannerView) return;
  try {
    bannerView->SetPosition(adPos);
    bannerView->Show();
  } catch (const std::exception&) {
    engine::Log::Error("ShowBanner failed ");
  }
}

void AdsController::ShowBanner(const engine::Ref<engine::SceneObject>& BannerHolder) {
  int originX = 0;
  int originY = 0;
  if (GetBannerOrigin(BannerHolder, originX, originY))
    ShowBanner(originX, originY);
  else if (bannerView)
    bannerView->Hide();
}

bool AdsController::GetBannerOrigin(const engine::Ref<engine::SceneObject>& BannerHolder,
                                    int& originX, int& originY) {
  originX = 0;
  originY = 0;
  if (!BannerHolder) return false;
  auto* rect = dynamic_cast<engine::RectTransform*>(&BannerHolder->GetTransform());
  if (!rect) return false;
  float sumX = 0;
  float sumY = 0;
  const auto corners = rect->GetWorldCorners();
  for (const auto& corner : corners) {
    sumX += corner.x;
    sumY += corner.y;
  }
  const auto count = static_cast<float>(corners.size());
  originX = static_cast<int>(sumX / count);
  originY = static_cast<int>(sumY / count);
  engine::Log::Info("X, Y : " + std::to_string(originX) + " , " + std::to_string(originY));
  return true;
}

void AdsController::ShowBanner(int x, int y) {
  if (!bannerView) return;
  try {
    const int screenHeight = engine::Screen::Height();
    const auto widthPx = static_cast<float>(static_cast<int>(bannerView->GetWidthInPixels()));
    const auto heightPx = static_cast<float>(static_cast<int>(bannerView->GetHeightInPixels()));
    const int bx =
        static_cast<int>(static_cast<float>(x) / widthPx * static_cast<float>(BannerSize.width));
    const int by = static_cast<int>(static_cast<float>(screenHeight - y) / heightPx *
                                    static_cast<float>(BannerSize.height));
    bannerView->SetPosition(bx - BannerSize.width / 2, by - BannerSize.height / 2);
    bannerView->Show();
  } catch (const std::exception&) {
    engine::Log::Error("ShowBanner failed ");
  }
}

void AdsController::DestroyBannerAd() {
  bannerWanted_ = false;
  if (!bannerView) return;
  bannerView->Destroy();
  bannerDestroyed_ = true;
}

void AdsController::CloseBanner() {
  if (bannerView) bannerView->Hide();
}

void AdsController::RequestAndLoadInterstitialAd() {
  if (!sdk_) return;
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd = sdk_->CreateInterstitialAd(InterstitialID);
  interstitialAd->OnAdLoaded = OnMainLoop(&AdsController::HandleAdLoaded);
  interstitialAd->OnAdFailedToLoad =
      OnMainLoopIgnoring<sdk::ads::AdError>(&AdsController::HandleAdFailedToLoad);
  interstitialAd->OnAdOpening = OnMainLoop(&AdsController::HandleAdOpening);
  interstitialAd->OnAdClosed = OnMainLoop(&AdsController::HandleAdClosed);
  interstitialAd->OnAdLeavingApplication = OnMainLoop(&AdsController::HandleAdLeavingApplication);
  interstitialAd->LoadAd(CreateAdRequest());
}

void AdsController::CacheInterstitial() {
  if (interstitialAd && !interstitialAd->IsLoaded()) interstitialAd->LoadAd(CreateAdRequest());
}

void AdsController::ShowInterstitialAd() {
  if (!interstitialAd) return;
  if (!interstitialAd->IsLoaded()) {
    engine::Log::Info("Interstitial ad is not ready yet");
    return;
  }
  engine::Log::Info("==== ShowInterstitialAd");
  interstitialAd->Show();
}

void AdsController::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
}

void AdsController::RequestAndLoadRewardedAd() {
  if (!sdk_) return;
  rewardedAd = sdk_->CreateRewardedAd(RewardedAdID);
  rewardedAd->OnAdLoaded = OnMainLoop(&AdsController::HandleAdLoaded);
  rewardedAd->OnAdFailedToLoad =
      OnMainLoopIgnoring<sdk::ads::AdError>(&AdsController::HandleAdFailedToLoad);
  rewardedAd->OnAdOpening = OnMainLoop(&AdsController::HandleAdOpening);
  rewardedAd->OnAdFailedToShow =
      OnMainLoopIgnoring<sdk::ads::AdError>(&AdsController::HandleAdFailedToShow);
  rewardedAd->OnAdClosed = OnMainLoop(&AdsController::HandleAdClosed);
  rewardedAd->OnUserEarnedReward =
      OnMainLoopIgnoring<sdk::ads::Reward>(&AdsController::HandleUserEarnedReward);
  rewardedAd->LoadAd(CreateAdRequest());
}

void AdsController::CacheVideo() {
  if (rewardedAd && !rewardedAd->IsLoaded()) rewardedAd->LoadAd(CreateAdRequest());
}

void AdsController::ShowRewardedAd(std::function<void()> callback) {
  if (!rewardedAd) return;
  if (!rewardedAd->IsLoaded()) {
    engine::Log::Info("Rewarded ad is not ready yet.");
    return;
  }
  engine::Log::Info("==== ShowRewardedAd");
  OnUserEarnedRewardEvent = std::move(callback);
  rewardedAd->Show();
}

void AdsController::HandleUserEarnedReward() {
  // Cleared before the call: the callback may reload the level, or show another ad.
  std::function<void()> reward = std::move(OnUserEarnedRewardEvent);
  OnUserEarnedRewardEvent = nullptr;
  if (reward) reward();
}

bool AdsController::RewardVideoLoaded() const {
  return rewardedAd && rewardedAd->IsLoaded();
}

}  // namespace plankrun
