#pragma once
// An ads SDK whose events the test raises, each from a thread of its own, as a vendor SDK may.
// It records what the controller asked of it.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/ads_sdk.h"

namespace plankrun::testing {

// Runs `raise` on another thread and waits for it: what it raises must reach the main loop.
inline void FromAnotherThread(const std::function<void()>& raise) {
  std::thread t(raise);
  t.join();
}

struct ScriptedBanner : sdk::ads::BannerView {
  int loads = 0, shows = 0, hides = 0, destroys = 0;
  bool destroyed = false;
  int x = 0, y = 0;
  bool throwOnShow = false;
  float widthPx = 1080, heightPx = 150;

  void LoadAd(const sdk::ads::AdRequest&) override { ++loads; }
  void Show() override {
    if (throwOnShow) throw std::runtime_error("show failed");
    ++shows;
  }
  void Hide() override { ++hides; }
  void Destroy() override {
    ++destroys;
    destroyed = true;
  }
  void SetPosition(sdk::ads::AdPosition) override {}
  void SetPosition(int px, int py) override {
    x = px;
    y = py;
  }
  float GetWidthInPixels() const override { return widthPx; }
  float GetHeightInPixels() const override { return heightPx; }
};

template <class Base>
struct ScriptedFullScreen : Base {
  int loads = 0, shows = 0;
  bool loaded = false;
  void LoadAd(const sdk::ads::AdRequest&) override { ++loads; }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    ++shows;
    loaded = false;
  }
};

struct ScriptedInterstitial : ScriptedFullScreen<sdk::ads::InterstitialAd> {
  int destroys = 0;
  void Destroy() override { ++destroys; }
  void RaiseLoaded() {
    loaded = true;
    FromAnotherThread([this] { OnAdLoaded(); });
  }
};

struct ScriptedRewarded : ScriptedFullScreen<sdk::ads::RewardedAd> {
  void RaiseLoaded() {
    loaded = true;
    FromAnotherThread([this] { OnAdLoaded(); });
  }
  void RaiseReward() {
    FromAnotherThread([this] { OnUserEarnedReward(sdk::ads::Reward{"coins", 1}); });
  }
  void RaiseClosed() {
    FromAnotherThread([this] { OnAdClosed(); });
  }
};

class ScriptedAdsSdk : public sdk::ads::AdsSdk {
 public:
  using AdsSdk::AdsSdk;

  bool pauseOnBackground = false;
  sdk::ads::RequestConfiguration configuration;
  std::function<void(const sdk::ads::InitializationStatus&)> onInit;
  std::vector<std::shared_ptr<ScriptedBanner>> banners;
  std::vector<std::shared_ptr<ScriptedInterstitial>> interstitials;
  std::vector<std::shared_ptr<ScriptedRewarded>> rewardeds;
  sdk::ads::AdSize bannerSize;
  sdk::ads::AdPosition bannerPosition = sdk::ads::AdPosition::Top;

  void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground = pause; }
  void SetRequestConfiguration(const sdk::ads::RequestConfiguration& c) override {
    configuration = c;
  }
  void Initialize(std::function<void(const sdk::ads::InitializationStatus&)> cb) override {
    onInit = std::move(cb);
  }
  void CompleteInit() {
    FromAnotherThread([this] { onInit(sdk::ads::InitializationStatus{}); });
  }
  std::shared_ptr<sdk::ads::BannerView> CreateBannerView(const std::string&, sdk::ads::AdSize size,
                                                         sdk::ads::AdPosition position) override {
    bannerSize = size;
    bannerPosition = position;
    return banners.emplace_back(std::make_shared<ScriptedBanner>());
  }
  std::shared_ptr<sdk::ads::InterstitialAd> CreateInterstitialAd(const std::string&) override {
    return interstitials.emplace_back(std::make_shared<ScriptedInterstitial>());
  }
  std::shared_ptr<sdk::ads::RewardedAd> CreateRewardedAd(const std::string&) override {
    return rewardeds.emplace_back(std::make_shared<ScriptedRewarded>());
  }
  ScriptedBanner& Banner() { return *banners.back(); }
  ScriptedInterstitial& Interstitial() { return *interstitials.back(); }
  ScriptedRewarded& Rewarded() { return *rewardeds.back(); }
};

}  // namespace plankrun::testing
