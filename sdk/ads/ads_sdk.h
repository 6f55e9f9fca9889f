#pragma once
// The mobile ads SDK as the game sees it. A phone build implements it over the vendor's SDK; the
// desktop build has LocalAdNetwork (sdk/ads_local). Every call is made on the main thread; the SDK
// may raise its callbacks on a thread of its own, and ExecuteInUpdate hands work back to the main
// loop.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/main_thread_dispatcher.h"
#include "sdk/ads/ad_types.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/rewarded_ad.h"

namespace engine {
class Runtime;
}

namespace sdk::ads {

class AdsSdk {
 public:
  // Work handed to ExecuteInUpdate runs on this runtime's main loop.
  explicit AdsSdk(engine::Runtime& runtime);
  virtual ~AdsSdk() = default;
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;

  // The SDK the game uses; null until one is installed.
  static AdsSdk* Current();
  static void Install(std::shared_ptr<AdsSdk> sdk);
  static std::shared_ptr<AdsSdk> CurrentShared();

  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

  // Runs `action` on the main thread at the next frame update; safe from any thread.
  void ExecuteInUpdate(std::function<void()> action) const;

  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;

 private:
  engine::MainThreadDispatcher::Poster mainLoop_;
};

}  // namespace sdk::ads
