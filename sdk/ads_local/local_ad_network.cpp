#include "sdk/ads_local/local_ad_network.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "sdk/ads_local/ad_stage.h"
#include "sdk/ads_local/local_banner_view.h"
#include "sdk/ads_local/local_interstitial_ad.h"
#include "sdk/ads_local/local_rewarded_ad.h"

namespace sdk::ads {

LocalAdNetwork::LocalAdNetwork(engine::Runtime& runtime, LocalAdSettings settings)
    : AdsSdk(runtime), settings_(settings) {
  engine::SceneObject& object = runtime.CreateObject("AdNetwork");
  runtime.DontDestroyOnLoad(object);
  AdStage& stage = object.AddComponent<AdStage>();
  stage.network = this;
  stage_ = &stage;
}

LocalAdNetwork::~LocalAdNetwork() {
  if (AdStage* stage = stage_.Get()) {
    stage->network = nullptr;
    if (engine::Runtime::HasCurrent()) engine::Runtime::Current().Destroy(stage->Object());
  }
}

void LocalAdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  // Off: the network never answers, as an SDK that cannot reach its servers.
  if (settings_.fill == AdFill::Off) return;
  thread_.Post(now_ + settings_.initSeconds,
               [onComplete = std::move(onComplete)] { onComplete(InitializationStatus{}); });
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBannerView(const std::string& adUnitId,
                                                             AdSize size, AdPosition position) {
  auto view = std::make_shared<LocalBannerView>(*this, adUnitId, size, position);
  std::erase_if(banners_, [](const std::weak_ptr<LocalBannerView>& b) { return b.expired(); });
  banners_.push_back(view);
  return view;
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitialAd(const std::string& adUnitId) {
  return std::make_shared<LocalInterstitialAd>(*this, adUnitId);
}

std::shared_ptr<RewardedAd> LocalAdNetwork::CreateRewardedAd(const std::string& adUnitId) {
  return std::make_shared<LocalRewardedAd>(*this, adUnitId);
}

void LocalAdNetwork::Load(const char* format, const std::shared_ptr<LoadState>& state,
                          std::function<void()> onLoaded,
                          std::function<void(const AdError&)> onFailed) {
  engine::Trace::Event("ad_load", {{"format", std::string_view(format)}});
  // A request while one is in flight joins it: restarting would starve a slow network, which
  // the game polls more often than it answers.
  if (state->loading) return;
  state->loading = true;
  state->loaded = false;
  const bool fills = settings_.fill != AdFill::NoFill;
  const float latency =
      settings_.fill == AdFill::Slow ? settings_.slowLoadSeconds : settings_.loadSeconds;
  Raise(format, fills ? "loaded" : "failed_to_load", latency,
        [state, fills, onLoaded = std::move(onLoaded), onFailed = std::move(onFailed)] {
          state->loading = false;
          if (state->destroyed) return;
          if (fills) {
            state->loaded = true;
            onLoaded();
          } else {
            onFailed(AdError{"no fill"});
          }
        });
}

void LocalAdNetwork::Raise(const char* format, const char* event, float delay,
                           std::function<void()> fire) {
  thread_.Post(now_ + delay, [this, format, event, fire = std::move(fire)] {
    // The trace line goes first, so it precedes whatever the game does with the event.
    ExecuteInUpdate([format, event] {
      // "name", not "event": that key already holds the trace line's own name.
      engine::Trace::Event(
          "ad_event", {{"format", std::string_view(format)}, {"name", std::string_view(event)}});
    });
    if (fire) fire();
  });
}

LocalBannerView* LocalAdNetwork::VisibleBanner() {
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
    if (auto view = it->lock(); view && view->Loaded() && !view->Hidden() && !view->Destroyed())
      return view.get();
  return nullptr;
}

AdStage* LocalAdNetwork::Stage() {
  return stage_.Get();
}

void LocalAdNetwork::Advance(float unscaledSeconds) {
  now_ += unscaledSeconds;
  thread_.RunDue(now_);
}

}  // namespace sdk::ads
