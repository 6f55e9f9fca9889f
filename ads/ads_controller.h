#pragma once
// The one component that talks to the ads SDK: it initialises it, owns the banner, the
// interstitial and the rewarded ad, keeps the two full-screen ads loaded by polling them, and
// offers show, hide and destroy to the rest of the game. Everything runs on the main thread: the
// SDK's callbacks are handed to the main loop before they touch anything here.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"
#include "sdk/ads/ads_sdk.h"
#include "toolkit/singleton.h"

namespace plankrun {

class AdsController : public Singleton<AdsController> {
 public:
  static constexpr float kCacheVideoPeriod = 10.0f;
  static constexpr float kCacheInterstitialPeriod = 4.0f;
  static constexpr int kBannerSizeWidth = 260;
  static constexpr int kBannerSizeHeight = 50;

  // Scene fields: the network's published test ad units unless a scene sets others.
  std::string BannerViewID = "ca-app-pub-3940256099942544/6300978111";
  std::string InterstitialID = "ca-app-pub-3940256099942544/1033173712";
  std::string RewardedAdID = "ca-app-pub-3940256099942544/5224354917";

  // Hooks shared by the three formats; only OnUserEarnedRewardEvent is set by the game.
  std::function<void()> OnAdLoadedEvent;
  std::function<void()> OnAdFailedToLoadEvent;
  std::function<void()> OnAdOpeningEvent;
  std::function<void()> OnAdFailedToShowEvent;
  std::function<void()> OnUserEarnedRewardEvent;
  std::function<void()> OnAdClosedEvent;
  std::function<void()> OnAdLeavingApplicationEvent;

  void OnStart() override;

  void RequestBannerAd();
  void ShowBanner();
  void ShowBanner(sdk::ads::AdPosition adPos);
  // Places the banner over the centre of the holder's UI rectangle; hides it without a holder.
  void ShowBanner(const engine::Ref<engine::SceneObject>& BannerHolder);
  void DestroyBannerAd();
  void CloseBanner();

  void RequestAndLoadInterstitialAd();
  void ShowInterstitialAd();
  void DestroyInterstitialAd();

  void RequestAndLoadRewardedAd();
  void ShowRewardedAd(std::function<void()> callback);
  bool RewardVideoLoaded() const;

 private:
  void HandleInitCompleteAction(const sdk::ads::InitializationStatus& initstatus);
  sdk::ads::AdRequest CreateAdRequest();
  bool GetBannerOrigin(const engine::Ref<engine::SceneObject>& BannerHolder, int& originX,
                       int& originY);
  void ShowBanner(int x, int y);
  void CacheInterstitial();
  void CacheVideo();

  // Wraps a handler so that an event raised on the SDK's thread runs on the main loop, and not
  // at all once this controller is gone.
  std::function<void()> OnMainLoop(void (AdsController::*handler)());
  template <class Arg>
  std::function<void(const Arg&)> OnMainLoopIgnoring(void (AdsController::*handler)()) {
    auto run = OnMainLoop(handler);
    return [run](const Arg&) { run(); };
  }

  void HandleAdLoaded() { Fire(OnAdLoadedEvent); }
  void HandleAdFailedToLoad() { Fire(OnAdFailedToLoadEvent); }
  void HandleAdOpening() { Fire(OnAdOpeningEvent); }
  void HandleAdFailedToShow() { Fire(OnAdFailedToShowEvent); }
  void HandleAdClosed() { Fire(OnAdClosedEvent); }
  void HandleAdLeavingApplication() { Fire(OnAdLeavingApplicationEvent); }
  void HandleUserEarnedReward();
  static void Fire(const std::function<void()>& hook) {
    if (hook) hook();
  }

  std::shared_ptr<sdk::ads::AdsSdk> sdk_;
  std::shared_ptr<sdk::ads::BannerView> bannerView;
  std::shared_ptr<sdk::ads::InterstitialAd> interstitialAd;
  std::shared_ptr<sdk::ads::RewardedAd> rewardedAd;
  sdk::ads::AdSize BannerSize{kBannerSizeWidth, kBannerSizeHeight};
  // The current banner view was destroyed: showing it again asks for a new one.
  bool bannerDestroyed_ = false;
  // The game's last word on the banner: false after DestroyBannerAd, true after ShowBanner. A
  // banner requested while it is false (the first one, when the screen that hid the ad canvas
  // started before the SDK was ready) stays hidden until the next ShowBanner.
  bool bannerWanted_ = true;
};

}  // namespace plankrun
