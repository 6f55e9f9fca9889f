#pragma once
// The desktop stand-in for the mobile ads SDK: an ad network inside the process that serves
// house creatives drawn by the engine. Its events come from its own thread after a load latency;
// its fill is a setting. While a full-screen ad shows, game time stops and the game gets no input.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/lifetime.h"
#include "sdk/ads/ads_sdk.h"
#include "sdk/ads_local/ad_fill.h"
#include "sdk/ads_local/ad_network_thread.h"

namespace sdk::ads {

class AdStage;
class LocalBannerView;

struct LocalAdSettings {
  AdFill fill = AdFill::Fill;
  float initSeconds = 0.2f;
  float loadSeconds = 0.3f;
  float slowLoadSeconds = 6.0f;  // longer than the game's 4 s poll, so loads overlap
  // Headless: a full-screen ad ends by itself when its time is up (a rewarded one earns first).
  bool closesItself = false;
  float interstitialCloseAfter = 3.0f;  // the close control appears then
  float interstitialSeconds = 5.0f;     // when it closes itself
  float rewardedSeconds = 5.0f;         // the countdown that earns the reward
};

// One ad object's load state, shared by the main thread and the network's thread.
struct LoadState {
  std::atomic<bool> loading{false};
  std::atomic<bool> loaded{false};
  std::atomic<bool> destroyed{false};
};

class LocalAdNetwork : public AdsSdk {
 public:
  LocalAdNetwork(engine::Runtime& runtime, LocalAdSettings settings = {});
  ~LocalAdNetwork() override;

  const LocalAdSettings& Settings() const { return settings_; }

  void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
  void SetRequestConfiguration(const RequestConfiguration& configuration) override {
    configuration_ = configuration;
  }
  void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                               AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;

  // ---- used by the network's own ad objects and its stage (main thread) ----
  // Starts a load, or joins the one in progress. The callbacks run on the network's thread.
  void Load(const char* format, const std::shared_ptr<LoadState>& state,
            std::function<void()> onLoaded, std::function<void(const AdError&)> onFailed);
  // Load for an ad object: its OnAdLoaded or OnAdFailedToLoad, if it still exists when the answer
  // comes.
  template <class Ad>
  void LoadFor(const char* format, const std::shared_ptr<LoadState>& state, std::weak_ptr<Ad> ad) {
    Load(
        format, state,
        [ad] {
          if (auto a = ad.lock(); a && a->OnAdLoaded) a->OnAdLoaded();
        },
        [ad](const AdError& error) {
          if (auto a = ad.lock(); a && a->OnAdFailedToLoad) a->OnAdFailedToLoad(error);
        });
  }
  // Raises an event on the network's thread after `delay` seconds of the network's clock.
  void Raise(const char* format, const char* event, float delay, std::function<void()> fire);
  // The banner the stage draws: the newest one that is loaded, not hidden and not destroyed.
  LocalBannerView* VisibleBanner();
  AdStage* Stage();
  // The stage's per-frame step: the clock moves on and what is due is raised.
  void Advance(float unscaledSeconds);
  double Now() const { return now_; }

 private:
  LocalAdSettings settings_;
  bool pauseOnBackground_ = false;
  RequestConfiguration configuration_;
  double now_ = 0;
  std::vector<std::weak_ptr<LocalBannerView>> banners_;
  engine::Ref<AdStage> stage_;
  AdNetworkThread thread_;  // last: stopped first, before what its work refers to goes away
};

}  // namespace sdk::ads
